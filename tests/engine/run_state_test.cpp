// SPDX-License-Identifier: MIT
// The run state's reset and services: reports, verdict lines, the output file's
// lifecycle and its failures.
#include "engine/run_state.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

namespace {

using engine::OutputFate;
using engine::OutputOpen;
using engine_test::EngineFixture;

// Inside this namespace the plain name RunState means this fixture, so the tests must write the
// engine's type as engine::RunState.
class RunState : public EngineFixture { };

// Changes the first run's settings, then starts a second run and checks which of them survived.
// fresh_run ends the life of the state that first refers to, so the checks use the reference it
// returns.
TEST_F(RunState, NewRunKeepsOnlyTextFlagExclusionsAndOutputPath)
{
    engine::RunState& first = run();
    first.ignore_blank_lines = first.ignore_case = first.expand_tabs = true;
    first.ignore_space_change = first.ignore_all_space = first.ignore_some_changes = true;
    first.report_identical = first.initial_tab = first.speed_large_files = true;
    first.context_length = 12;
    engine::add_ignore_pattern(first, "x");
    first.text_mode = true;
    first.exclusions = { "*.o", "core" };
    first.output_path = std::string(300, 'p'); // no length limit
    first.output_failed = true;
    engine::RunState& run_state = fresh_run();
    EXPECT_FALSE(run_state.ignore_blank_lines || run_state.ignore_case || run_state.expand_tabs);
    EXPECT_FALSE(run_state.ignore_space_change || run_state.ignore_all_space || run_state.ignore_some_changes);
    EXPECT_FALSE(run_state.report_identical || run_state.initial_tab || run_state.speed_large_files);
    EXPECT_EQ(run_state.context_length, -1);
    EXPECT_TRUE(run_state.ignore_patterns.empty());
    EXPECT_FALSE(run_state.output_failed);
    // Not changed above, so this checks only the value a new run starts with.
    EXPECT_EQ(run_state.line_terminator, '\n');
    EXPECT_TRUE(run_state.text_mode);
    EXPECT_EQ(run_state.exclusions, (std::vector<std::string> { "*.o", "core" }));
    EXPECT_EQ(run_state.output_path, std::string(300, 'p'));
}

TEST_F(RunState, ReportsAreFormattedWhole)
{
    AlertRecorder recorder;
    engine::report_message(run(), "%s: %s", "a[", "Unmatched [ or [^");
    engine::report_serious_error(run(), "column width must be a positive integer");
    engine::report_message(run(), "100%% %s", "done");
    engine::report_serious_error(run(), "50% of %s"); // the message is not a format
    // Comparing the whole list also fixes the order and number of alerts: one per call, with
    // "100%%" reduced to "100%" by report_message only.
    EXPECT_EQ(recorder.alerts(),
        (std::vector<RecordedAlert> { { "a[: Unmatched [ or [^", -1 },
            { "column width must be a positive integer", -1 }, { "100% done", -1 }, { "50% of %s", -1 } }));
}

// The error number is an argument, so the report does not depend on errno at the time of the call.
// With an empty name the "name: " prefix is dropped as well.
TEST_F(RunState, SystemErrorReportNamesTheFileAndTheSavedError)
{
    testing::internal::CaptureStderr();
    engine::report_system_error("missing.txt", ENOENT);
    engine::report_system_error("", EACCES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "missing.txt: " + std::string(std::strerror(ENOENT)) + "\n" + std::strerror(EACCES) + "\n");
}

TEST_F(RunState, VerdictLinesReachOnlyAnOpenOutputFile)
{
    AlertRecorder recorder;
    // No output file is open yet, so this verdict must vanish without creating one; the read below
    // would otherwise show the line twice.
    engine::write_verdict(run(), "Files %s and %s are identical\n", "a", "b");
    EXPECT_FALSE(std::filesystem::exists(run().output_path));
    ASSERT_EQ(engine::open_output_file(run()), OutputOpen::Opened);
    engine::write_verdict(run(), "Files %s and %s are identical\n", "a", "b");
    engine::close_output_file(run());
    EXPECT_EQ(run().output_file, nullptr);
    EXPECT_EQ(engine_test::read_whole_file(run().output_path), "Files a and b are identical\n");
    // Finishing after an explicit close is allowed and still counts as delivered.
    EXPECT_EQ(engine::finish_output_file(run()), OutputFate::Delivered);
    EXPECT_TRUE(recorder.alerts().empty());
}

TEST_F(RunState, EveryOpeningTruncates)
{
    // The second round reopens the same path; an opening that appended would leave
    // "first\nsecond\n".
    for (const char* text : { "first\n", "second\n" }) {
        ASSERT_EQ(engine::open_output_file(run()), OutputOpen::Opened);
        engine::write_output(run(), text);
        engine::close_output_file(run());
    }
    EXPECT_EQ(engine_test::read_whole_file(run().output_path), "second\n");
}

TEST_F(RunState, OpenFailuresAreShownEveryTime)
{
    AlertRecorder recorder;
    run().output_path.clear(); // no -o in any run yet
    EXPECT_EQ(engine::open_output_file(run()), OutputOpen::Failed);
    // The parent directories do not exist, so opening fails whatever the user's permissions.
    run().output_path = dir() + "/no/such/dir/out";
    EXPECT_EQ(engine::open_output_file(run()), OutputOpen::Failed);
    EXPECT_EQ(run().output_file, nullptr);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string> { "Can't open output file", "Can't open output file" }));
    EXPECT_TRUE(run().output_open_failed);
    // A failed opening is recorded in output_open_failed only; it does not count as lost output.
    EXPECT_EQ(engine::finish_output_file(run()), OutputFate::Delivered);
}

TEST_F(RunState, LostOutputIsKeptForTheEndOfRunCheck)
{
    // Given a device that refuses every write, the script's close fails inside the
    // two-file run; the run's end must still learn that the output was lost.
    if (!std::filesystem::is_character_file("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    run().output_path = "/dev/full";
    engine_test::PairOutcome outcome = compare("a\n", "b\n");
    // The comparison still answers 1, files differ, and shows no alert, so only finish_output_file
    // can reveal the failure.
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.alerts.empty());
    EXPECT_EQ(engine::finish_output_file(run()), OutputFate::Lost);
    // The output path is carried over and still names the device, but the recorded failure is not,
    // and the new run has written nothing.
    fresh_run();
    EXPECT_EQ(engine::finish_output_file(run()), OutputFate::Delivered);
}

TEST_F(RunState, FinishClosesAFileStillOpen)
{
    ASSERT_EQ(engine::open_output_file(run()), OutputOpen::Opened);
    engine::write_output(run(), "kept\n");
    // The file is left open on purpose: finishing must close it and get the buffered text onto
    // disk before the read below.
    EXPECT_EQ(engine::finish_output_file(run()), OutputFate::Delivered);
    EXPECT_EQ(run().output_file, nullptr);
    EXPECT_EQ(engine_test::read_whole_file(run().output_path), "kept\n");
}

TEST_F(RunState, IgnorePatternThatDoesNotCompileNeverMatches)
{
    EXPECT_EQ(engine::add_ignore_pattern(run(), "ok"), nullptr);
    EXPECT_NE(engine::add_ignore_pattern(run(), "a\\"), nullptr); // trailing backslash
    // The rejected pattern is stored too, which is why there are two; the assertion stops the test
    // before index 0 is used on an empty list.
    ASSERT_EQ(run().ignore_patterns.size(), 2u);
    EXPECT_EQ(run().ignore_patterns[0]->text, "a\\"); // newest first
    EXPECT_FALSE(run().ignore_patterns[0]->compiled);
    // The last argument is the text's length. The uncompiled pattern comes first in the list and
    // must be passed over for "ok" to be found.
    EXPECT_TRUE(engine::matches_ignore_pattern(run(), "is ok", 5));
    // The text equals the rejected pattern exactly, so a fallback to literal comparison would show
    // up here.
    EXPECT_FALSE(engine::matches_ignore_pattern(run(), "a\\", 2));
}

TEST_F(RunState, ExhaustedBudgetReportsAndAbandons)
{
    AlertRecorder recorder;
    // The charges of 1 and 9 use up the 10 bytes exactly, which is still allowed; the third charge
    // exceeds them, so the function never returns its 0 and run_guarded gives 2.
    run().allocation_budget = 10;
    int result = engine::run_guarded(run(), [&] {
        engine::charge_allocation(run(), 0); // counts as 1 byte
        engine::charge_allocation(run(), 9);
        engine::charge_allocation(run(), 1);
        return 0;
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(recorder.texts(), std::vector<std::string> { "virtual memory exhausted" });
    recorder.clear();
    run().allocation_budget = -1;
    // A real allocation failure must end the same way as a spent budget. The return type is
    // spelled out because a body that only throws would be deduced as void.
    EXPECT_EQ(engine::run_guarded(run(), []() -> int { throw std::bad_alloc(); }), 2);
    EXPECT_EQ(recorder.texts(), std::vector<std::string> { "virtual memory exhausted" });
}

} // namespace
