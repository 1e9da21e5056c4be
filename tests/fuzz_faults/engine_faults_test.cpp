// SPDX-License-Identifier: MIT
// Fault injection at the engine's file-system boundary: inputs that change between
// their status and their reading, inputs that cannot be read, and output files that
// cannot be written. For each case: what the user sees (message box and standard
// error), the result code, and that no input and no earlier output is changed.
#include "engine_run.h"
#include "status_hook.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string FILE_A = "one\ntwo\nthree\n";
const std::string FILE_B = "one\n2\nthree\n";
const std::string EARLIER_OUTPUT = "earlier output\n";

class EngineFaults : public EngineRun {
protected:
    void SetUp() override
    {
        EngineRun::SetUp();
        write("a.txt", FILE_A);
        write("b.txt", FILE_B);
        write("out", EARLIER_OUTPUT);
        std::filesystem::create_directory(at("dir"));
    }
    void TearDown() override
    {
        disarm_status_hook();
        EngineRun::TearDown();
    }
    RunRecord diff(const std::string& output, const std::string& first, const std::string& second)
    {
        return run({ "diff", "-o", output, first, second });
    }
};

} // namespace

TEST_F(EngineFaults, InputThatChangesAfterItsStatusIsReadAsItIsThen)
{
    // Given a file 0 that shrinks or grows right after the engine took its status,
    // we should compare what the reading finds (never bytes past it), with no
    // message, and leave both inputs as they are.
    struct Case {
        const char* id;
        std::string changed_to;
        std::vector<std::string> accepted_outputs; // the script for the old or the new text
    };
    const Case cases[] = {
        { "1.1 shrinks", "one\n", { "1a2,3\n> 2\n> three\n" } },
        { "1.2 shrinks to nothing", "", { "0a1,3\n> one\n> 2\n> three\n" } },
        { "1.3 grows", FILE_A + "four\n", { "2c2\n< two\n---\n> 2\n", "2c2\n< two\n---\n> 2\n4d3\n< four\n" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        write("a.txt", FILE_A);
        write("out", EARLIER_OUTPUT);
        after_next_status(at("a.txt"), [&](struct stat&) { write_file(at("a.txt"), row.changed_to); });
        RunRecord record = diff(at("out"), at("a.txt"), at("b.txt"));
        EXPECT_TRUE(disarm_status_hook());
        EXPECT_EQ(record.result, 1);
        EXPECT_TRUE(record.alerts.empty());
        EXPECT_EQ(record.error_stream, "");
        std::string output = read("out").value_or("<none>");
        EXPECT_NE(
            std::find(row.accepted_outputs.begin(), row.accepted_outputs.end(), output), row.accepted_outputs.end())
            << output;
        EXPECT_EQ(read("a.txt"), row.changed_to);
        EXPECT_EQ(read("b.txt"), FILE_B);
    }
}

TEST_F(EngineFaults, GrowthPastTheFirstBlockNeverReadsPastTheBuffer)
{
    // Given a file that grows by far more than a block after its status, we should
    // read into the buffer we sized, whatever the file holds by then (sanitizers
    // watch the buffer); the run still compares and reports a difference.
    after_next_status(
        at("a.txt"), [&](struct stat&) { write_file(at("a.txt"), FILE_A + std::string(50000, 'x') + "\n"); });
    RunRecord record = diff(at("out"), at("a.txt"), at("b.txt"));
    EXPECT_TRUE(disarm_status_hook());
    EXPECT_EQ(record.result, 1);
    EXPECT_TRUE(record.alerts.empty());
    EXPECT_TRUE(read("out").value_or("").starts_with("2c2\n< two\n---\n> 2\n"));
    EXPECT_EQ(read("b.txt"), FILE_B);
}

TEST_F(EngineFaults, UnreadableInputEndsThePairInTroubleAndKeepsTheOutput)
{
    // Given an input that cannot be read, we should report it on standard error with
    // its name and the system's reason, return 2, show no message box, and leave the
    // earlier output file exactly as it was.
    struct Case {
        const char* id;
        std::string first; // empty: a.txt, replaced by a directory after its status
        std::string reason;
    };
    const Case cases[] = {
        { "2.1 file turned directory", "", "Is a directory" },
        { "2.2 /proc file that fails to read", "/proc/self/mem", "Input/output error" },
        { "2.3 missing file", at("missing.txt"), "No such file or directory" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        write("out", EARLIER_OUTPUT);
        std::string first = row.first;
        if (first.empty()) {
            first = at("a-turns-dir");
            write_file(first, FILE_A);
            after_next_status(first, [&](struct stat&) {
                ::unlink(first.c_str());
                ::mkdir(first.c_str(), 0700);
            });
        }
        RunRecord record = diff(at("out"), first, at("b.txt"));
        disarm_status_hook();
        EXPECT_EQ(record.result, 2);
        EXPECT_TRUE(record.alerts.empty());
        EXPECT_EQ(record.error_stream, first + ": " + row.reason + "\n");
        EXPECT_EQ(read("out"), EARLIER_OUTPUT);
        EXPECT_EQ(read("a.txt"), FILE_A);
        EXPECT_EQ(read("b.txt"), FILE_B);
    }
}

TEST_F(EngineFaults, OutputThatCannotBeWrittenIsReportedWithTheResultKept)
{
    // Given an output path that cannot take the script, we should show the message,
    // still return the comparison's result, and change neither input nor any other
    // file.
    struct Case {
        const char* id;
        std::string output;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        { "3.1 output is a directory", at("dir"), { "Can't open output file" } },
        { "3.2 output in a missing directory", at("missing/out"), { "Can't open output file" } },
        { "3.3 output on a full device", "/dev/full", { "write error" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        RunRecord record = diff(row.output, at("a.txt"), at("b.txt"));
        EXPECT_EQ(record.result, 1);
        EXPECT_EQ(record.alerts, row.messages);
        EXPECT_EQ(read("a.txt"), FILE_A);
        EXPECT_EQ(read("b.txt"), FILE_B);
        EXPECT_EQ(read("out"), EARLIER_OUTPUT);
        EXPECT_TRUE(std::filesystem::is_empty(at("dir")));
        EXPECT_FALSE(std::filesystem::exists(at("missing")));
    }
}

TEST_F(EngineFaults, FileWhoseStatusUnderstatesItsSizeIsReadWhole)
{
    // Given a regular file whose status gives fewer bytes than it holds, as every
    // file under /proc gives 0, we should still compare all of it: against a copy
    // of itself the run finds no difference and writes an empty output.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\n";
    write("big.txt", text);
    write("copy.txt", text);
    for (off_t understated : { off_t(0), off_t(100) }) {
        SCOPED_TRACE(understated);
        after_next_status(at("big.txt"), [&](struct stat& status) { status.st_size = understated; });
        RunRecord record = diff(at("out"), at("big.txt"), at("copy.txt"));
        EXPECT_TRUE(disarm_status_hook());
        EXPECT_EQ(record.result, 0);
        EXPECT_TRUE(record.alerts.empty());
        std::string output = read("out").value_or("<none>");
        EXPECT_TRUE(output.empty()) << output.substr(0, 60);
    }
}

TEST_F(EngineFaults, ProcFileIsComparedWhole)
{
    // The same on a real file under /proc, when the machine's is long enough to
    // need more than one read: every line of it is reported as deleted.
    std::string cpuinfo = read_file("/proc/cpuinfo").value_or("");
    if (cpuinfo.size() <= 8192)
        GTEST_SKIP() << "/proc/cpuinfo fits one read here";
    write("empty.txt", "");
    RunRecord record = diff(at("out"), "/proc/cpuinfo", at("empty.txt"));
    EXPECT_EQ(record.result, 1);
    std::string output = read("out").value_or("");
    long lines = std::count(cpuinfo.begin(), cpuinfo.end(), '\n');
    EXPECT_TRUE(output.starts_with("1," + std::to_string(lines) + "d0\n")) << output.substr(0, 40);
}
