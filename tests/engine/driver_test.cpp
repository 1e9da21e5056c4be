// SPDX-License-Identifier: MIT
// The file-pair driver, through the engine entry: verdict lines, the output file it
// leaves, standard input, a file against a directory, and trouble.
#include "engine/driver.h"

#include "engine_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::RESULT_DIFFERENT;
using engine::RESULT_SAME;
using engine::RESULT_TROUBLE;

namespace {

class Driver : public EngineRun {
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the base set-up has to be called by hand, and
        // before the first file is written.
        EngineRun::SetUp();
        write("a.txt", "one\ntwo\n");
        write("same.txt", "one\ntwo\n");
        write("other.txt", "one\n2\n");
        std::filesystem::create_directory(at("dir"));
        write("dir/a.txt", "one\ntwo\n");
        // A directory in spite of its name, so that a plain file called sub.txt can meet an entry
        // of the same name that is not a file.
        std::filesystem::create_directory(at("dir/sub.txt"));
    }
};

// The line expected on the error stream for a path that does not exist: the path as the run saw
// it, then the system's wording.
std::string no_such(const std::string& path)
{
    return path + ": No such file or directory\n";
}

} // namespace

TEST(DriverPaths, JoinAndBaseNameAsTable)
{
    struct Row {
        const char* id;
        const char* parent;
        const char* name;
        const char* joined;
    };
    // A slash goes between the parts unless the parent already ends in a slash or a backslash. An
    // empty parent ends in neither, so it gets the slash too and "f" becomes "/f".
    const Row joins[] = {
        { "1.1 plain", "d", "f", "d/f" },
        { "1.2 slash ends parent", "d/", "f", "d/f" },
        { "1.3 backslash ends parent", "d\\", "f", "d\\f" },
        { "1.4 empty parent", "", "f", "/f" },
    };
    for (const Row& row : joins) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(engine::join_path(row.parent, row.name), row.joined);
    }
    // Both separators count and the last of either kind decides: in a\b/c.txt that is the slash,
    // in a/b\c.txt the backslash, and both give c.txt. A name without a separator comes back
    // whole, and one that ends in a separator gives an empty string.
    EXPECT_EQ(engine::base_name("a/b/c.txt"), "c.txt");
    EXPECT_EQ(engine::base_name("a\\b\\c.txt"), "c.txt");
    EXPECT_EQ(engine::base_name("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(engine::base_name("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(engine::base_name("c.txt"), "c.txt");
    EXPECT_EQ(engine::base_name("dir/"), "");
}

TEST_F(Driver, TwoFilesAsTable)
{
    // A stale output file shows that every writing pair creates or truncates it.
    struct Row {
        const char* id;
        std::vector<std::string> options;
        std::string first;
        std::string second;
        int result;
        std::optional<std::string> output;
    };
    const std::vector<Row> rows = {
        { "2.1 identical with -s", { "-s" }, "a.txt", "same.txt", RESULT_SAME,
            "Files " + at("a.txt") + " and " + at("same.txt") + " are identical\n" },
        { "2.2 identical without -s", {}, "a.txt", "same.txt", RESULT_SAME, "" },
        { "2.3 same path twice", { "-s" }, "a.txt", "a.txt", RESULT_SAME,
            "Files " + at("a.txt") + " and " + at("a.txt") + " are identical\n" },
        { "2.4 different", { "-s" }, "a.txt", "other.txt", RESULT_DIFFERENT, "2c2\n< two\n---\n> 2\n" },
        { "2.5 nonexistent first", { "-s" }, "missing", "a.txt", RESULT_TROUBLE, "stale" },
        { "2.6 nonexistent second", { "-s" }, "a.txt", "missing", RESULT_TROUBLE, "stale" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Written again for each row, so that the text left afterwards tells what the run did. Row
        // 2.2 has nothing to say but still turns "stale" into an empty file; rows 2.5 and 2.6 end
        // in trouble before the output is opened and leave "stale" in place.
        write("out", "stale");
        std::vector<std::string> elements { "diff", "-o", at("out") };
        elements.insert(elements.end(), row.options.begin(), row.options.end());
        elements.push_back(at(row.first));
        elements.push_back(at(row.second));
        RunRecord record = run(elements);
        EXPECT_EQ(record.result, row.result);
        EXPECT_EQ(read("out"), row.output);
        EXPECT_TRUE(record.alerts.empty());
    }
}

TEST_F(Driver, NonexistentOperandWritesNothing)
{
    RunRecord record = run({ "diff", "-s", "-o", at("out"), at("a.txt"), at("missing") });
    EXPECT_EQ(record.result, RESULT_TROUBLE);
    EXPECT_EQ(record.error_stream, no_such(at("missing")));
    // No value means that the file does not exist; an empty file would give an empty string, which
    // counts as a value and would fail this check.
    EXPECT_FALSE(read("out"));
}

TEST_F(Driver, StandardInputIsNamedInVerdicts)
{
    write("input", "one\ntwo\n");
    RunRecord record;
    {
        // The redirect lasts for this block, which is why the record is declared outside it and
        // checked afterwards.
        DescriptorRedirect input(0, at("input"), O_RDONLY);
        record = run({ "diff", "-s", "-o", at("out"), "-", at("a.txt") });
    }
    EXPECT_EQ(record.result, RESULT_SAME);
    EXPECT_EQ(read("out"), "Files Standard Input and " + at("a.txt") + " are identical\n");
}

TEST_F(Driver, StandardInputAgainstADirectoryIsRefused)
{
    // Both orders are tried, since the refusal must not depend on which side the directory is on.
    for (auto operands : { std::pair { std::string("-"), at("dir") }, std::pair { at("dir"), std::string("-") } }) {
        SCOPED_TRACE(operands.first);
        // The input is readable and holds the same text as dir/a.txt, so the trouble comes from
        // the pairing and not from a lack of data.
        write("input", "one\ntwo\n");
        DescriptorRedirect input(0, at("input"), O_RDONLY);
        RunRecord record = run({ "diff", "-s", "-o", at("out"), operands.first, operands.second });
        EXPECT_EQ(record.result, RESULT_TROUBLE);
        EXPECT_EQ(record.alerts, std::vector<std::string> { "can't compare - to a directory" });
        EXPECT_FALSE(read("out"));
    }
}

TEST_F(Driver, FileAgainstDirectoryUsesTheEntryOfTheSameBaseNameAsTable)
{
    write("w\\a.txt", "one\ntwo\n"); // a name holding a backslash
    std::filesystem::create_directory(at("e\\")); // a directory whose name ends in one
    // This entry does exist. Row 3.5 still ends in trouble because the joined name has no slash
    // after the backslash and so misses it.
    write("e\\/a.txt", "one\ntwo\n");
    struct Row {
        const char* id;
        std::string first;
        std::string second;
        int result;
        std::optional<std::string> output;
        std::string error_stream;
    };
    // The directory is replaced by its entry with the file's base name, and the verdict prints
    // that joined path. In row 3.3 the final slash is not doubled. In row 3.4 the base name of
    // w\a.txt is a.txt, because the backslash counts as a separator even where the system allows
    // it in a name.
    const std::vector<Row> rows = {
        { "3.1 file then directory", at("a.txt"), at("dir"), RESULT_SAME,
            "Files " + at("a.txt") + " and " + at("dir/a.txt") + " are identical\n", "" },
        { "3.2 directory then file", at("dir"), at("a.txt"), RESULT_SAME,
            "Files " + at("dir/a.txt") + " and " + at("a.txt") + " are identical\n", "" },
        { "3.3 directory with a final slash", at("dir") + "/", at("a.txt"), RESULT_SAME,
            "Files " + at("dir/a.txt") + " and " + at("a.txt") + " are identical\n", "" },
        { "3.4 backslash in the file's name", at("w\\a.txt"), at("dir"), RESULT_SAME,
            "Files " + at("w\\a.txt") + " and " + at("dir/a.txt") + " are identical\n", "" },
        // No second separator after a final backslash, which on this system is part
        // of the directory's name: the joined name is its sibling "e\a.txt".
        { "3.5 directory name ends in a backslash", at("a.txt"), at("e\\"), RESULT_TROUBLE, std::nullopt,
            no_such(at("e\\a.txt")) },
        { "3.6 no such entry", at("other.txt"), at("dir"), RESULT_TROUBLE, std::nullopt, no_such(at("dir/other.txt")) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Rows 3.5 and 3.6 expect no output file, so what an earlier row wrote has to go first.
        std::filesystem::remove(at("out"));
        RunRecord record = run({ "diff", "-s", "-o", at("out"), row.first, row.second });
        EXPECT_EQ(record.result, row.result);
        EXPECT_EQ(read("out"), row.output);
        EXPECT_EQ(record.error_stream, row.error_stream);
    }
}

TEST_F(Driver, FileAgainstADirectoryEntryThatIsADirectory)
{
    write("sub.txt", "one\n");
    RunRecord record = run({ "diff", "-s", "-o", at("out"), at("sub.txt"), at("dir") });
    // A file against an entry that is a directory counts as a difference, not as trouble, and no
    // message is sent about it.
    EXPECT_EQ(record.result, RESULT_DIFFERENT);
    EXPECT_TRUE(record.alerts.empty());
    EXPECT_TRUE(record.error_stream.empty());
    // The verdict line finds no open output file.
    EXPECT_FALSE(read("out"));
}
