// SPDX-License-Identifier: MIT
// The current difference, the takes and the undo history.
#include "view/comparison/current_difference.h"
#include "view/comparison/history.h"
#include "view/merge/takes.h"

#include "view/comparison/comparison.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/merge_decisions.h"
#include "view/merge/merge_steps.h"
#include "view_fixture.h"

#include <random>
#include <string>
#include <vector>

using namespace view;

namespace {

std::vector<std::string> lines(int count, char tag)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(std::string(1, tag) + std::to_string(i));
    return result;
}

// What undo must restore: the flags of the four tables, the current difference and
// the base's verdicts.
struct State {
    std::string picks;
    DiffIndex current;
    bool base_applied;
    std::vector<BaseVerdict> verdicts;
    bool operator==(const State&) const = default;
};

void PrintTo(const State& state, std::ostream* out)
{
    *out << "picks " << state.picks << ", current " << state.current << ", base " << state.base_applied << " with "
         << state.verdicts.size() << " verdicts";
}

class History : public ViewTest {
protected:
    // Two files of 20 lines: difference 0 changes line 1, 1 adds two lines after
    // line 5 (rows 5-6 are left fillers), 2 deletes line 10, 3 changes lines 15-16
    // into one line.
    void SetUp() override
    {
        ViewTest::SetUp();
        set_lines(file1, lines(20, 'a'));
        set_lines(file2, lines(20, 'b'));
        set_tables_from_output("1c1\n5a6,7\n10d11\n15,16c16\n");
    }
    State state() const
    {
        return { picks(), comparison.current_difference, comparison.base_verdicts.applied,
            comparison.base_verdicts.verdicts };
    }
};

TEST_F(History, TakesChangeTheCurrentDifferenceAlone)
{
    // Every other difference starts with a pick of its own, which must stay.
    struct Case {
        Take take;
        const char* picks; // own1 fill1 own2 fill2
        bool step; // whether the take changed a pick (else no step is kept)
    };
    const Case cases[] = {
        // Difference 1 is an addition: File 1 has filler rows, File 2 lines.
        // Difference 2's right part and difference 3's left filler part are records
        // of DIFF_NONE, picked as Pick Left and Pick Right would pick them.
        { Take::Left, "1001 0101 0010 0000", true },
        { Take::Right, "1001 0001 0110 0000", false },
        { Take::Both, "1001 0101 0110 0000", true },
        { Take::Neither, "1001 0001 0010 0000", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(take_label(c.take)));
        unselect_all(comparison);
        pick_part(comparison, Pane::Left, 0, PartKind::OwnLines);
        pick_part(comparison, Pane::Right, 1, PartKind::OwnLines); // taken back by Left and Neither
        pick_part(comparison, Pane::Right, 2, PartKind::OwnLines);
        pick_part(comparison, Pane::Left, 3, PartKind::OwnLines);
        pick_part(comparison, Pane::Left, 3, PartKind::Fillers); // a bit that no take may touch
        set_current_difference(comparison, 1);
        take_current(comparison, c.take);
        EXPECT_EQ(picks(), c.picks);
        EXPECT_EQ(comparison.current_difference, 1);
        EXPECT_EQ(comparison.history.undo_label(), c.step ? take_label(c.take) : step_label::UNSEL_ALL);
    }
}

TEST_F(History, TakeWithoutACurrentDifferenceDoesNothing)
{
    std::string before = picks();
    for (Take take : { Take::Left, Take::Right, Take::Both, Take::Neither })
        take_current(comparison, take, AfterTake::NextConflict);
    EXPECT_EQ(picks(), before);
    EXPECT_FALSE(comparison.history.can_undo());
}

TEST_F(History, TakeMovesOnToTheNextConflictWhenAsked)
{
    // Differences 0 and 3 are changes, which Write waits for; 1 and 2 are one-sided.
    set_current_difference(comparison, 0);
    take_current(comparison, Take::Left, AfterTake::NextConflict);
    EXPECT_EQ(comparison.current_difference, 3);
    EXPECT_EQ(comparison.top_row, difference_row(comparison, 3) - 1);
    // No other conflict is left: the current difference stays.
    take_current(comparison, Take::Right, AfterTake::NextConflict);
    EXPECT_EQ(comparison.current_difference, 3);
    // The walk wraps to the first conflict left; Neither does not move on.
    take_current(comparison, Take::Neither, AfterTake::NextConflict);
    EXPECT_EQ(comparison.current_difference, 3);
    set_current_difference(comparison, 2);
    take_current(comparison, Take::Both, AfterTake::NextConflict);
    EXPECT_EQ(comparison.current_difference, 3);
    // Undo puts the current difference back where the take was made.
    undo_step(comparison);
    EXPECT_EQ(comparison.current_difference, 2);
}

TEST_F(History, NavigationAndClicksSetTheCurrentDifference)
{
    EXPECT_EQ(comparison.current_difference, -1);
    go_to_difference(comparison, Direction::Next); // difference 0 stands at the top: passed over
    EXPECT_EQ(comparison.current_difference, 1);
    go_to_difference(comparison, Direction::Next);
    EXPECT_EQ(comparison.current_difference, 2);
    go_to_difference(comparison, Direction::Prev);
    EXPECT_EQ(comparison.current_difference, 1);
    go_to_conflict(comparison, Direction::Next);
    EXPECT_EQ(comparison.current_difference, 3);
    go_to_conflict(comparison, Direction::Prev);
    EXPECT_EQ(comparison.current_difference, 0);
    // A click makes its difference current, whether or not it changed a pick; a
    // click on a common line leaves it.
    pick_at_row(comparison, Pane::Right, 6);
    EXPECT_EQ(comparison.current_difference, 1);
    pick_at_row(comparison, Pane::Right, 6);
    EXPECT_EQ(comparison.current_difference, 1);
    pick_at_row(comparison, Pane::Left, 3);
    EXPECT_EQ(comparison.current_difference, 1);
    pick_both_at_row(comparison, Pane::Left, 11);
    EXPECT_EQ(comparison.current_difference, 2);
    // From a row, as the merged result's cursor sets it.
    EXPECT_TRUE(set_current_from_row(comparison, Pane::Left, 0));
    EXPECT_EQ(comparison.current_difference, 0);
    EXPECT_FALSE(set_current_from_row(comparison, Pane::Left, 2));
    EXPECT_EQ(comparison.current_difference, 0);
    // A load drops it with the tables.
    ASSERT_EQ(install_file(comparison, Pane::Right, dir.write("b.txt", "b\n")), LoadResult::Loaded);
    EXPECT_EQ(comparison.current_difference, -1);
}

TEST_F(History, DifferenceRowsAreTheRowsThatClassifyAsIt)
{
    std::mt19937 random(23);
    for (int round = 0; round < 30; ++round) {
        reset_view();
        install_comparison(random_comparison(random, round % 2 == 1));
        for (Pane pane : { Pane::Left, Pane::Right }) {
            const FileRecord& record = comparison.record_of(pane);
            for (DiffIndex k = 0; k < comparison.difference_count(); ++k) {
                DifferenceRows rows = difference_rows(comparison, pane, k);
                ASSERT_FALSE(rows.empty());
                for (LineNumber row = rows.first; row <= rows.last; ++row)
                    ASSERT_EQ(classify_row(record, row).difference, k) << "row " << row;
                if (rows.first > 0) {
                    ASSERT_NE(classify_row(record, rows.first - 1).difference, k);
                }
                ASSERT_NE(classify_row(record, rows.last + 1).difference, k);
            }
        }
    }
    EXPECT_TRUE(difference_rows(comparison, Pane::Left, -1).empty());
    EXPECT_TRUE(difference_rows(comparison, Pane::Left, comparison.difference_count()).empty());
}

// A model of the history: the state before and after each step kept; undo and redo
// must give them exactly, whatever the steps were and whatever moved the current
// difference between them (Next, a click that changed no pick).
TEST_F(History, UndoAndRedoWalkBackAndForthOverRandomSteps)
{
    struct Kept {
        State before;
        State after;
    };
    std::mt19937 random(2323);
    for (int round = 0; round < 40; ++round) {
        reset_view();
        install_comparison(random_comparison(random));
        DiffIndex count = comparison.difference_count();
        if (count == 0)
            continue;
        State start = state();
        std::vector<Kept> steps;
        std::size_t at = 0;
        LineNumber rows = display_row_count(file1);
        for (int n = 0; n < 60; ++n) {
            int op = std::uniform_int_distribution<int>(0, 12)(random);
            if (op == 6 || op == 7)
                set_current_difference(comparison, static_cast<DiffIndex>(random() % count));
            State before = state();
            switch (op) {
            case 0: pick_at_row(comparison, Pane::Left, random() % rows); break;
            case 1: pick_at_row(comparison, Pane::Right, random() % rows); break;
            case 2: pick_both_at_row(comparison, random() % 2 ? Pane::Left : Pane::Right, random() % rows); break;
            case 3: pick_all(comparison, random() % 2 ? Pane::Left : Pane::Right); break;
            case 4: pick_both_all(comparison); break;
            case 5: unselect_all(comparison); break;
            case 6:
            case 7:
                take_current(comparison, static_cast<Take>(random() % 4),
                    random() % 2 ? AfterTake::NextConflict : AfterTake::Stay);
                break;
            case 8: go_to_difference(comparison, random() % 2 ? Direction::Next : Direction::Prev); break;
            case 9:
            case 10:
                if (at > 0) {
                    ASSERT_TRUE(undo_step(comparison));
                    --at;
                    ASSERT_EQ(state(), steps[at].before) << "undo of step " << at;
                } else {
                    ASSERT_FALSE(undo_step(comparison));
                }
                continue;
            default:
                if (at < steps.size()) {
                    ASSERT_TRUE(redo_step(comparison));
                    ASSERT_EQ(state(), steps[at].after) << "redo of step " << at;
                    ++at;
                } else {
                    ASSERT_FALSE(redo_step(comparison));
                }
                continue;
            }
            // A step that changed no pick is not kept; a kept one drops the redo side.
            if (state().picks == before.picks) {
                ASSERT_EQ(comparison.history.undo_count(), at);
                continue;
            }
            steps.resize(at);
            steps.push_back({ before, state() });
            ++at;
            ASSERT_EQ(comparison.history.undo_count(), at);
            ASSERT_EQ(comparison.history.redo_count(), 0u);
        }
        while (undo_step(comparison)) { }
        EXPECT_EQ(state().picks, start.picks);
        while (redo_step(comparison)) { }
        EXPECT_EQ(state(), steps.empty() ? state() : steps.back().after);
    }
}

TEST_F(History, ANewStepDropsTheRedoSide)
{
    pick_all(comparison, Pane::Left);
    unselect_all(comparison);
    undo_step(comparison);
    EXPECT_EQ(comparison.history.redo_label(), step_label::UNSEL_ALL);
    pick_all(comparison, Pane::Right); // changes nothing: everything is decided on the left
    EXPECT_TRUE(comparison.history.can_redo());
    set_current_difference(comparison, 0);
    take_current(comparison, Take::Right);
    EXPECT_FALSE(comparison.history.can_redo());
    EXPECT_EQ(comparison.history.undo_label(), step_label::TAKE_RIGHT);
    undo_step(comparison);
    undo_step(comparison);
    EXPECT_EQ(picks(), "0000 0000 0000 0000");
    EXPECT_FALSE(undo_step(comparison)); // past the start: nothing
    EXPECT_EQ(picks(), "0000 0000 0000 0000");
}

TEST_F(History, TheSavedMarkFollowsTheStateNotTheSteps)
{
    auto& history = comparison.history;
    EXPECT_TRUE(history.saved());
    pick_all(comparison, Pane::Left);
    EXPECT_FALSE(history.saved());
    undo_step(comparison);
    EXPECT_TRUE(history.saved()); // everything undone again
    redo_step(comparison);
    history.mark_saved(); // a Write
    unselect_all(comparison);
    EXPECT_FALSE(history.saved());
    undo_step(comparison);
    EXPECT_TRUE(history.saved());
    undo_step(comparison);
    EXPECT_FALSE(history.saved());
    // A new step made from before the saved state: that state is out of reach.
    pick_all(comparison, Pane::Right);
    EXPECT_FALSE(history.saved());
    undo_step(comparison);
    EXPECT_FALSE(history.saved());
    // A step that changes nothing keeps the mark.
    history.mark_saved();
    go_to_difference(comparison, Direction::Next);
    unselect_all(comparison);
    EXPECT_TRUE(history.saved());
    // A Diff or a load starts afresh: saved, nothing to undo.
    pick_all(comparison, Pane::Left);
    ASSERT_EQ(install_file(comparison, Pane::Left, dir.write("a.txt", "a\n")), LoadResult::Loaded);
    EXPECT_TRUE(history.saved());
    EXPECT_FALSE(history.can_undo());
}

TEST_F(History, PickLeftOverAMillionDifferencesIsOneRun)
{
    // Every other line of a million changed: a change per difference.
    constexpr int COUNT = 1'000'000;
    std::string output;
    output.reserve(COUNT * 12);
    for (int k = 0; k < COUNT; ++k) {
        std::string line = std::to_string(2 * k + 1);
        output += line + "c" + line + "\n";
    }
    std::vector<std::string> text(2 * COUNT, "x");
    set_lines(file1, text);
    set_lines(file2, text);
    set_tables_from_output(output);
    ASSERT_EQ(comparison.difference_count(), COUNT);
    pick_all(comparison, Pane::Left);
    ASSERT_EQ(comparison.history.undo_count(), 1u);
    EXPECT_LT(comparison.history.byte_size(), 1024u);
    // Alternating picks make a run per difference, and no more.
    set_current_difference(comparison, 0);
    undo_step(comparison);
    for (DiffIndex k = 0; k < COUNT; k += 2)
        pick_part(comparison, Pane::Right, k, PartKind::OwnLines);
    pick_all(comparison, Pane::Left);
    EXPECT_LT(comparison.history.byte_size(), (COUNT / 2 + 1) * sizeof(PickRun) + 1024);
    undo_step(comparison);
    EXPECT_EQ(pick_mask(comparison, 1), 0);
    EXPECT_EQ(pick_mask(comparison, 0), PICK_OWN2);
}

TEST_F(History, TheCapDropsTheOldestStepsAndKeepsTheNewest)
{
    auto& history = comparison.history;
    history.set_byte_limit(1); // every step is over it
    pick_all(comparison, Pane::Left);
    unselect_all(comparison);
    EXPECT_EQ(history.undo_count(), 1u);
    EXPECT_EQ(history.undo_label(), step_label::UNSEL_ALL);
    EXPECT_FALSE(history.saved()); // the saved state was dropped
    undo_step(comparison);
    EXPECT_EQ(picks(), "1111 1111 0000 0000");
    EXPECT_FALSE(history.saved());
    history.set_byte_limit(view::History::DEFAULT_BYTE_LIMIT);
    for (int n = 0; n < 100; ++n)
        n % 2 ? pick_all(comparison, Pane::Left) : unselect_all(comparison);
    EXPECT_EQ(history.undo_count(), 100u);
    EXPECT_LE(history.byte_size(), history.byte_limit());
}

// A part another module adds: a text edit of the merged result.
struct RecordingPart final : StepPart {
    std::vector<std::string>* log;
    std::string name;
    RecordingPart(std::vector<std::string>* log, std::string name)
        : log(log)
        , name(std::move(name))
    {
    }
    void undo(Comparison& comparison) override
    {
        log->push_back("undo " + name + " " + std::to_string(comparison.current_difference));
    }
    void redo(Comparison& comparison) override
    {
        log->push_back("redo " + name + " " + std::to_string(comparison.current_difference));
    }
    std::size_t byte_size() const override { return 100; }
};

TEST_F(History, PartsAreUndoneInReverseAndRedoneInOrder)
{
    std::vector<std::string> log;
    set_current_difference(comparison, 2);
    {
        StepRecorder step(comparison, step_label::EDIT);
        step.add_part(std::make_unique<RecordingPart>(&log, "a"));
        step.add_part(std::make_unique<RecordingPart>(&log, "b"));
        comparison.current_difference = 3;
        EXPECT_TRUE(step.commit());
    }
    // A run of typing grows the step it began.
    EXPECT_TRUE(comparison.history.amend_newest(
        [&](Step& step) { step.parts.push_back(std::make_unique<RecordingPart>(&log, "c")); }));
    EXPECT_GE(comparison.history.byte_size(), 300u);
    EXPECT_FALSE(comparison.history.saved());
    undo_step(comparison);
    EXPECT_EQ(comparison.current_difference, 2);
    redo_step(comparison);
    EXPECT_EQ(comparison.current_difference, 3);
    // Parts run before the current difference is set back (it is the last thing).
    EXPECT_EQ(
        log, (std::vector<std::string> { "undo c 3", "undo b 3", "undo a 3", "redo a 2", "redo b 2", "redo c 2" }));
    // A recorder that is not committed keeps nothing.
    {
        StepRecorder step(comparison, step_label::EDIT);
        step.add_part(std::make_unique<RecordingPart>(&log, "d"));
    }
    EXPECT_EQ(comparison.history.undo_count(), 1u);
    undo_step(comparison);
    EXPECT_FALSE(comparison.history.amend_newest([](Step&) { FAIL() << "no newest step with a redo side"; }));
}

TEST_F(History, AChangeOfTheBaseVerdictsIsUndoneWithItsPicks)
{
    State start = state();
    {
        StepRecorder step(comparison, step_label::RESOLVE_FROM_BASE);
        step.watch_base_verdicts();
        comparison.base_verdicts.applied = true;
        comparison.base_verdicts.tables_generation = comparison.tables_generation;
        comparison.base_verdicts.verdicts
            = { BaseVerdict::TakeLocal, BaseVerdict::TakeRemote, BaseVerdict::Conflict, BaseVerdict::Conflict };
        pick_part(comparison, Pane::Left, 0, PartKind::OwnLines);
        pick_part(comparison, Pane::Right, 1, PartKind::OwnLines);
        EXPECT_TRUE(step.commit());
    }
    State resolved = state();
    EXPECT_EQ(base_outcome(comparison).resolved, 2);
    undo_step(comparison);
    EXPECT_EQ(state(), start);
    EXPECT_FALSE(base_outcome(comparison).applied);
    redo_step(comparison);
    EXPECT_EQ(state(), resolved);
}

} // namespace
