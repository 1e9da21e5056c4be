// SPDX-License-Identifier: MIT
// Directory comparison: listing, exclusion, byte-wise order, the side-by-side walk
// and its result, through list_directory and through whole engine runs.
#include "engine/directory.h"

#include "engine/run_state.h"
#include "engine_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::RESULT_DIFFERENT;
using engine::RESULT_SAME;
using engine::RESULT_TROUBLE;

namespace {

// The setup functions in EntriesAsTable reach these helpers through a Directory reference, which
// protected members would not allow. Tests either list one directory with listing_of, under m_run,
// or run the whole engine with compare and read its output back from "out".
class Directory : public EngineRun {
public:
    void SetUp() override
    {
        EngineRun::SetUp();
        std::filesystem::create_directory(at("d1"));
        std::filesystem::create_directory(at("d2"));
    }
    // The options go between "-o out" and the two directories, so a row can pass an option with
    // its value, such as "-x" and "*.obj", as two elements.
    RunRecord compare(std::vector<std::string> options = {})
    {
        std::vector<std::string> elements { "diff", "-o", at("out") };
        elements.insert(elements.end(), options.begin(), options.end());
        elements.push_back(at("d1"));
        elements.push_back(at("d2"));
        return run(elements);
    }
    void both(const std::string& name, const std::string& content)
    {
        write("d1/" + name, content);
        write("d2/" + name, content);
    }
    /// A symbolic link to nothing: examining it fails, so a run that stays silent
    /// about it never looked at it.
    void dangling(const std::string& name) { std::filesystem::create_symlink(at("nowhere"), at(name)); }
    // Calls list_directory without an engine run, so the patterns that a test puts into
    // m_run.exclusions apply here.
    std::vector<std::string> listing_of(const std::string& name)
    {
        engine::InputFile record;
        record.name = at(name);
        engine::DirectoryListing listing;
        EXPECT_EQ(engine::list_directory(m_run, record, listing), engine::ListingOutcome::Listed);
        return listing.names;
    }
    engine::RunState m_run; // for the listing's own tests
};

} // namespace

TEST_F(Directory, ListsWithoutDotsInUnsignedByteOrder)
{
    for (const char* name : { "a", "B", "_", "\xc3\xa9", "a.obj", "Z9", "ab", "a b" })
        write(std::string("d1/") + name, "");
    std::filesystem::create_directory(at("d1/sub"));
    // The byte 0xC3 comes last because it counts as 195; as a signed char it would be -61 and come
    // first. After "a", its longer names follow by their second byte: space (0x20), dot (0x2E),
    // "b" (0x62).
    EXPECT_EQ(
        listing_of("d1"), (std::vector<std::string> { "B", "Z9", "_", "a", "a b", "a.obj", "ab", "sub", "\xc3\xa9" }));
    EXPECT_TRUE(listing_of("d2").empty());
}

TEST_F(Directory, ExclusionPatternsLeaveNamesOutOfTheListing)
{
    for (const char* name : { "a.obj", "b.c", ".hidden.obj", "dir.obj", "x" })
        write(std::string("d1/") + name, "");
    // "?" stands for exactly one character, so it removes "x" but neither "b.c" nor "xy". A
    // pattern must match the name to its end, which keeps "sub/a.obj.c".
    m_run.exclusions = { "*.obj", "?" };
    // No flags: a leading dot is matched by '*' like any other character.
    EXPECT_EQ(listing_of("d1"), std::vector<std::string> { "b.c" });
    EXPECT_TRUE(engine::is_excluded(m_run, "x"));
    EXPECT_FALSE(engine::is_excluded(m_run, "xy"));
    EXPECT_FALSE(engine::is_excluded(m_run, "sub/a.obj.c"));
}

TEST_F(Directory, MissingDirectoryFailsTheListing)
{
    engine::InputFile record;
    record.name = at("nowhere");
    engine::DirectoryListing listing;
    EXPECT_EQ(engine::list_directory(m_run, record, listing), engine::ListingOutcome::Failed);
    // The reason for a failed listing is left in errno, so nothing that list_directory does after
    // the failure may overwrite it.
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(Directory, SameContentsGiveTheLastPairsVerdictUnderS)
{
    // Byte order puts "B" before "a", so "a" is the last pair that writes.
    both("a", "1\n");
    both("B", "2\n");
    RunRecord record = compare({ "-s" });
    EXPECT_EQ(record.result, RESULT_SAME);
    // "B" is identical too, but its message does not remain in the output file.
    EXPECT_EQ(read("out"), "Files " + at("d1/a") + " and " + at("d2/a") + " are identical\n");
    RunRecord quiet = compare();
    EXPECT_EQ(quiet.result, RESULT_SAME);
    // The message of the first run must be gone, although this run has nothing to report.
    EXPECT_EQ(read("out"), "");
}

TEST_F(Directory, EntriesAsTable)
{
    // Every row starts from two empty directories; out is removed before each run.
    struct Row {
        const char* id;
        std::function<void(Directory&)> setup;
        std::vector<std::string> options;
        int result;
        // No value means that the run must not even create the output file, which is different
        // from leaving it empty.
        std::optional<std::string> output;
        std::vector<std::string> error_lines; // names reported on standard error
    };
    const std::vector<Row> rows = {
        { "4.1 empty directories", [](Directory&) {}, {}, RESULT_SAME, std::nullopt, {} },
        { "4.2 only in one, not examined", [](Directory& t) { t.dangling("d1/only"); }, {}, RESULT_DIFFERENT,
            std::nullopt, {} },
        { "4.3 only in the other", [](Directory& t) { t.write("d2/only", "x\n"); }, { "-s" }, RESULT_DIFFERENT,
            std::nullopt, {} },
        { "4.4 common subdirectory not entered",
            [](Directory& t) {
                t.write("d1/sub/x", "1\n");
                // Entering the subdirectory would meet this broken link and two names without a
                // partner; any of them would spoil RESULT_SAME.
                t.dangling("d1/sub/broken");
                t.write("d2/sub/y", "2\n");
            },
            { "-s" }, RESULT_SAME, std::nullopt, {} },
        { "4.5 subdirectory facing a file",
            [](Directory& t) {
                std::filesystem::create_directory(t.at("d1/name"));
                t.write("d2/name", "x\n");
            },
            {}, RESULT_DIFFERENT, std::nullopt, {} },
        { "4.6 -x keeps names out of both sides",
            [](Directory& t) {
                // Without the exclusion, the differing a.obj and the lone b.obj would each make
                // the result RESULT_DIFFERENT.
                t.write("d1/a.obj", "1\n");
                t.write("d2/a.obj", "2\n");
                t.write("d2/b.obj", "3\n");
                t.both("keep", "k\n");
            },
            { "-s", "-x", "*.obj" }, RESULT_SAME, "Files @/d1/keep and @/d2/keep are identical\n", {} },
        { "4.7 differing pair writes its hunks",
            [](Directory& t) {
                // The pair "a" is compared first and is identical, yet under -s only the hunks of
                // "b" are left in the output. The lone "c" changes the result but writes nothing.
                t.both("a", "same\n");
                t.write("d1/b", "left\n");
                t.write("d2/b", "right\n");
                t.write("d2/c", "only\n");
            },
            { "-s" }, RESULT_DIFFERENT, "1c1\n< left\n---\n> right\n", {} },
        { "4.8 trouble is the highest result, the walk goes on",
            [](Directory& t) {
                // Both names of the pair are reported, the first directory's before the second's.
                // The later difference in "b" is still written but does not lower the result from
                // trouble.
                t.dangling("d1/a");
                t.dangling("d2/a");
                t.write("d1/b", "left\n");
                t.write("d2/b", "right\n");
            },
            {}, RESULT_TROUBLE, "1c1\n< left\n---\n> right\n", { "d1/a", "d2/a" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::filesystem::remove_all(at("d1"));
        std::filesystem::remove_all(at("d2"));
        std::filesystem::remove(at("out"));
        std::filesystem::create_directory(at("d1"));
        std::filesystem::create_directory(at("d2"));
        row.setup(*this);
        RunRecord record = compare(row.options);
        EXPECT_EQ(record.result, row.result);
        std::optional<std::string> expected = row.output;
        if (expected) {
            // Rows name files relative to the temporary directory.
            for (std::size_t at_mark; (at_mark = expected->find("@/")) != std::string::npos;)
                expected->replace(at_mark, 2, m_dir.path().string() + "/");
        }
        EXPECT_EQ(read("out"), expected);
        std::string errors;
        for (const std::string& name : row.error_lines)
            errors += at(name) + ": No such file or directory\n";
        EXPECT_EQ(record.error_stream, errors);
        EXPECT_TRUE(record.alerts.empty());
        // Exclusions outlive a run, as ExclusionsAccumulateAcrossRuns shows, so the "*.obj" of row
        // 4.6 would otherwise still apply to the rows after it.
        carried().exclusions.clear();
    }
}

TEST_F(Directory, ExclusionFileActsLikeOneXPerLine)
{
    // The last pattern has no newline and must count all the same. Each of the three names exists
    // on one side only, so one missed pattern would give RESULT_DIFFERENT.
    write("patterns", "*.obj\n*.tmp\nlast");
    write("d1/a.obj", "1\n");
    write("d2/b.tmp", "2\n");
    write("d1/last", "3\n");
    both("keep", "k\n");
    RunRecord record = compare({ "-s", "-X", at("patterns") });
    EXPECT_EQ(record.result, RESULT_SAME);
    EXPECT_EQ(read("out"), "Files " + at("d1/keep") + " and " + at("d2/keep") + " are identical\n");
}

TEST_F(Directory, ExclusionsAccumulateAcrossRuns)
{
    write("d1/a.obj", "1\n");
    write("d2/b.tmp", "2\n");
    // The lone b.tmp makes this run differ. The next run excludes it and returns RESULT_SAME only
    // if "*.obj" is still in force for a.obj; the third, with no option at all, needs both
    // patterns carried over.
    EXPECT_EQ(compare({ "-x", "*.obj" }).result, RESULT_DIFFERENT);
    EXPECT_EQ(compare({ "-x", "*.tmp" }).result, RESULT_SAME);
    EXPECT_EQ(compare().result, RESULT_SAME);
}

TEST_F(Directory, UnreadableDirectoriesAreReportedAndNothingIsCompared)
{
    both("a", "1\n");
    open_up_for_unprivileged(m_dir.path());
    std::filesystem::permissions(at("d1"), std::filesystem::perms::none);
    // Permission bits do not stop root, so a plain run in a suite started as root would list the
    // directory and find no trouble.
    RunRecord one = run_without_privileges({ "diff", "-s", "-o", at("out"), at("d1"), at("d2") }, at(".stderr"));
    EXPECT_EQ(one.result, RESULT_TROUBLE);
    EXPECT_EQ(one.error_stream, at("d1") + ": Permission denied\n");
    // The pair "a" is identical and would write its message under -s, so a missing output file
    // shows that no pair was compared.
    EXPECT_FALSE(read("out"));

    // Both sides are attempted.
    std::filesystem::permissions(at("d2"), std::filesystem::perms::none);
    RunRecord both_sides = run_without_privileges({ "diff", "-s", "-o", at("out"), at("d1"), at("d2") }, at(".stderr"));
    EXPECT_EQ(both_sides.result, RESULT_TROUBLE);
    EXPECT_EQ(both_sides.error_stream, at("d1") + ": Permission denied\n" + at("d2") + ": Permission denied\n");
    EXPECT_TRUE(both_sides.alerts.empty());
}

TEST_F(Directory, ExhaustedMemoryAbandonsTheWholeWalk)
{
    // Given every budget up to enough, a run either completes, or is abandoned at
    // the first exhaustion: one "virtual memory exhausted", result 2, and no later
    // entry compared (which would show the message again for every pair).
    for (const char* name : { "a", "b", "c" }) {
        write(std::string("d1/") + name, "one\ntwo\n");
        write(std::string("d2/") + name, "one\nthree\n");
    }
    bool completed = false;
    // The budget grows in steps of 64 until a run gets through, so the exhaustion falls at many
    // different points of the walk. The upper bound, 4194304, ends the loop if no run ever
    // completes.
    for (std::int64_t budget = 0; budget < (1 << 22) && !completed; budget += 64) {
        SCOPED_TRACE(budget);
        hooks().allocation_budget = budget;
        RunRecord record = compare();
        // Put back before the checks, since a failing ASSERT leaves the test at once and would
        // leave the small budget behind.
        hooks().allocation_budget = -1;
        // All three pairs differ, so a run that reaches the end gives RESULT_DIFFERENT, and every
        // other run must have been abandoned.
        if (record.result == RESULT_DIFFERENT) {
            EXPECT_TRUE(record.alerts.empty());
            completed = true;
            break;
        }
        ASSERT_EQ(record.result, RESULT_TROUBLE);
        ASSERT_EQ(record.alerts, std::vector<std::string> { "virtual memory exhausted" });
    }
    // Without this check the test would also pass if every budget had been too small.
    EXPECT_TRUE(completed);
}
