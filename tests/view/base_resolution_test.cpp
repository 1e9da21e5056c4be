// SPDX-License-Identifier: MIT
// Resolution from the common base, on small files built for each case and compared
// by our engine: the verdict of every LOCAL/REMOTE difference, and the merged file
// that the resulting picks write.
#include "view/merge/base_resolution.h"

#include "engine/engine.h"
#include "view/comparison/navigation.h"
#include "view/merge/merged_writer.h"
#include "view_fixture.h"

#include "argument_vector.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace view;

namespace {

// "a b c" as a file of three lines.
std::string file_of(std::string_view words)
{
    std::istringstream in { std::string(words) };
    std::string text;
    for (std::string word; in >> word;)
        text += word + "\n";
    return text;
}

std::string verdict_letters(const std::vector<BaseVerdict>& verdicts)
{
    std::string letters;
    for (auto verdict : verdicts) {
        switch (verdict) {
        case BaseVerdict::Conflict: letters += 'C'; break;
        case BaseVerdict::TakeLocal: letters += 'L'; break;
        case BaseVerdict::TakeRemote: letters += 'R'; break;
        }
    }
    return letters;
}

class BaseResolutionTest : public ViewTest {
protected:
    // Runs the engine on two of the test's files as a Diff does and reads its tables.
    PairDifferences compare(const std::string& name1, const std::string& name2)
    {
        std::string output = dir.at("engine-output");
        ArgumentVector args({ "diff", "-s", "-a", "-o", output, dir.at(name1), dir.at(name2) });
        engine::run_engine(args.argc(), args.argv(), m_session);
        std::FILE* stream = std::fopen(output.c_str(), "rb");
        EXPECT_NE(stream, nullptr);
        PairDifferences result;
        if (stream) {
            result.tables = read_engine_output(stream);
            std::fclose(stream);
        }
        std::remove(output.c_str());
        result.line_count1 = LineStore::from_file_bytes(read_file(dir.at(name1)).value()).line_count();
        result.line_count2 = LineStore::from_file_bytes(read_file(dir.at(name2)).value()).line_count();
        return result;
    }

    // Writes the three files, resolves, and installs LOCAL, REMOTE and their tables
    // in file1 and file2 with the resolution's picks made.
    BaseResolution resolve(std::string_view base, std::string_view local, std::string_view remote)
    {
        dir.write("base", file_of(base));
        dir.write("local", file_of(local));
        dir.write("remote", file_of(remote));
        auto local_remote = compare("local", "remote");
        auto resolution = resolve_from_base(local_remote, compare("base", "local"), compare("base", "remote"));
        install("local", "remote", local_remote);
        for (auto& pick : picks_for(*local_remote.tables, resolution.verdicts))
            pick_part(comparison, pick.pane, pick.difference, pick.kind);
        return resolution;
    }

    void install(const std::string& name1, const std::string& name2, const PairDifferences& tables)
    {
        EXPECT_EQ(install_file(comparison, Pane::Left, dir.at(name1)), LoadResult::Loaded);
        EXPECT_EQ(install_file(comparison, Pane::Right, dir.at(name2)), LoadResult::Loaded);
        if (!tables.tables)
            return;
        file1.own_lines = tables.tables->own1;
        file1.fillers = tables.tables->fill1;
        file2.own_lines = tables.tables->own2;
        file2.fillers = tables.tables->fill2;
    }

    // The merged text as Write writes it with line ends kept (the files' LF).
    std::string merged_text() const
    {
        std::FILE* stream = std::tmpfile();
        EXPECT_EQ(write_merged_text(comparison, stream, MergedLineEnds::Kept), WriteResult::Written);
        std::string text;
        std::rewind(stream);
        for (int c; (c = std::fgetc(stream)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(stream);
        return text;
    }

    engine::BetweenRuns m_session; // the runs of compare, one after the other
};

} // namespace

TEST_F(BaseResolutionTest, OneSidedChangesAreTakenAndSharedOnesAreConflicts)
{
    struct Case {
        const char* id;
        const char* base;
        const char* local;
        const char* remote;
        const char* verdicts; // L take LOCAL, R take REMOTE, C conflict; one per difference
        const char* merged; // what the picks write, when nothing is a conflict
    };
    const Case cases[] = {
        { "1.1 start LOCAL, end REMOTE", "a b c d e", "X b c d e", "a b c d Y", "LR", "X b c d Y" },
        { "1.2 start REMOTE, end LOCAL", "a b c d e", "a b c d Y", "X b c d e", "RL", "X b c d Y" },
        { "1.3 adjacent changes of both sides", "a b c d", "a B c d", "a b C d", "C", "" },
        { "1.4 a deletion on one side", "a b c d", "a c d", "a b c D", "LR", "a c D" },
        { "1.5 deletions at the start and the end", "a b c", "b c", "a b", "LR", "b" },
        { "1.6 an insertion inside the other side's change", "a b c d e", "a B C D e", "a b c N d e", "C", "" },
        { "1.7 an insertion on one side", "a b c", "a N b c", "a b C", "LR", "a N b C" },
        { "1.8 identical changes on both sides", "a b c", "a X c", "a X c", "", "a X c" },
        { "1.9 an identical change beside a one-sided one", "a b c d e", "a X c d e", "a X c d Y", "R", "a X c d Y" },
        { "1.10 the same line changed differently", "a b c", "a X c", "a Y c", "C", "" },
        { "1.11 a deletion meeting the other side's change", "a b c d", "a c d", "a C d", "C", "" },
        { "1.12 insertions at the same point", "a b", "a N b", "a M b", "C", "" },
        { "1.13 both sides append", "a", "a N", "a M", "C", "" },
        { "1.14 a change that shortens its side", "a b c d", "X c d", "a b c D", "LR", "X c D" },
        { "1.15 a change that lengthens its side", "a b c", "a b C", "X Y Z b c", "RL", "X Y Z b C" },
        { "1.16 everything deleted on one side", "a b", "", "a b", "L", "" },
        { "1.17 empty base: nothing resolved", "", "a b", "a X b", "C", "" },
        // Both changed line c to Y; LOCAL's change reaches past the difference into
        // that shared line, which the user is left to judge.
        { "1.18 a change that overlaps an identical one", "a b c d", "a X Y d", "a b Y d", "C", "" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        reset_view();
        auto resolution = resolve(row.base, row.local, row.remote);
        EXPECT_EQ(verdict_letters(resolution.verdicts), row.verdicts);
        auto conflicts
            = static_cast<DiffIndex>(std::count(row.verdicts, row.verdicts + std::strlen(row.verdicts), 'C'));
        EXPECT_EQ(resolution.conflicts, conflicts);
        EXPECT_EQ(resolution.resolved, static_cast<DiffIndex>(std::strlen(row.verdicts)) - conflicts);
        if (conflicts == 0) {
            EXPECT_EQ(merged_text(), file_of(row.merged));
        }
    }
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(BaseResolutionTest, TakenSideIsPickedOnAllItsParts)
{
    // Given a one-sided change that shortens LOCAL (own lines and a filler row on
    // the left), we should pick both left parts and neither right part, as clicks on
    // the two left parts would; the conflict beside it keeps no pick at all.
    auto resolution = resolve("a b c d e f", "X c d E f", "a b c d F f");
    EXPECT_EQ(verdict_letters(resolution.verdicts), "LC");
    EXPECT_EQ(picks(), "10 10 00 00");
    DiffTableSet tables { *file1.own_lines, *file1.fillers, *file2.own_lines, *file2.fillers };
    EXPECT_TRUE(difference_is_picked(tables, 0));
    EXPECT_FALSE(difference_is_picked(tables, 1));
}

TEST_F(BaseResolutionTest, WithoutABaseNothingIsResolved)
{
    dir.write("local", file_of("a b c"));
    dir.write("remote", file_of("a X c"));
    dir.write("base", file_of("a b c"));
    auto local_remote = compare("local", "remote");
    auto base_local = compare("base", "local");
    auto base_remote = compare("base", "remote");
    EXPECT_EQ(verdict_letters(resolve_from_base(local_remote, base_local, base_remote).verdicts), "R");

    EXPECT_EQ(verdict_letters(resolve_from_base(local_remote, std::nullopt, std::nullopt).verdicts), "C");
    // Tables of other files than these (their line counts do not fit) are no base.
    auto other = base_local;
    other.line_count2 += 1;
    EXPECT_EQ(verdict_letters(resolve_from_base(local_remote, other, base_remote).verdicts), "C");
    // Identical files have no differences to resolve.
    EXPECT_TRUE(resolve_from_base(compare("local", "base"), base_local, base_local).verdicts.empty());
}

TEST_F(BaseResolutionTest, SeparateOneSidedEditsMergeAsBothApplied)
{
    // Given random edits of BASE, each made by one side (every line unique): kept at
    // least one untouched line away from the other side's, we should resolve every
    // difference and write BASE with all the edits of both sides; allowed to touch
    // the other side's, whatever is resolved must still write exactly that.
    std::mt19937 random(14);
    int rounds_with_conflicts = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        bool sides_may_touch = round % 2 == 1;
        reset_view();
        std::string base;
        std::string local;
        std::string remote;
        std::string merged;
        int next_line = 0;
        char previous_side = 'L';
        int blocks = 1 + static_cast<int>(random() % 6);
        for (int block = 0; block < blocks; ++block) {
            char side = random() % 2 ? 'L' : 'R';
            // Untouched lines before the edit: at least one between the two sides.
            bool separate = side != previous_side && block > 0 && !sides_may_touch;
            int untouched = static_cast<int>(random() % 3) + (separate ? 1 : 0);
            for (int i = 0; i < untouched; ++i) {
                std::string line = "b" + std::to_string(next_line++) + " ";
                base += line;
                local += line;
                remote += line;
                merged += line;
            }
            int removed = static_cast<int>(random() % 3);
            int added = static_cast<int>(random() % 3);
            if (removed + added == 0)
                added = 1;
            std::string old_lines;
            std::string new_lines;
            for (int i = 0; i < removed; ++i)
                old_lines += "b" + std::to_string(next_line++) + " ";
            for (int i = 0; i < added; ++i)
                new_lines += std::string(1, side) + std::to_string(next_line++) + " ";
            base += old_lines;
            local += side == 'L' ? new_lines : old_lines;
            remote += side == 'R' ? new_lines : old_lines;
            merged += new_lines;
            previous_side = side;
        }
        // An empty base resolves nothing by rule, so the base has a line at least.
        for (int i = 0, tail = static_cast<int>(random() % 3) + (base.empty() ? 1 : 0); i < tail; ++i) {
            std::string line = "b" + std::to_string(next_line++) + " ";
            base += line;
            local += line;
            remote += line;
            merged += line;
        }
        auto resolution = resolve(base, local, remote);
        std::string files = "base: " + base + "\nlocal: " + local + "\nremote: " + remote;
        if (resolution.conflicts > 0) {
            ASSERT_TRUE(sides_may_touch) << files;
            ++rounds_with_conflicts;
            continue;
        }
        ASSERT_EQ(merged_text(), file_of(merged)) << files;
    }
    EXPECT_GT(rounds_with_conflicts, 50);
}
