// SPDX-License-Identifier: MIT
// Runs with held texts: the bytes a caller holds stand in for the files they name,
// and a run with them writes byte for byte what the same run reading the same bytes
// from files writes, never writing into them. Also the two widths of line starts.
#include "engine/between_runs.h"
#include "engine/engine.h"
#include "engine/input_file.h"

#include "engine_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

/// A held text laid out as the interface asks: the bytes, '\n', then zeros.
std::vector<char> held_layout(const std::string& text)
{
    std::vector<char> buffer(text.size() + std::size_t(engine::HELD_TEXT_PADDING), '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\n';
    return buffer;
}

/// A page-aligned copy of held_layout(text) that nothing may write: a write would
/// end the test with a fault.
class ReadOnlyText {
public:
    explicit ReadOnlyText(const std::string& text)
    {
        std::vector<char> layout = held_layout(text);
        long page = ::sysconf(_SC_PAGESIZE);
        m_length = (layout.size() + std::size_t(page) - 1) / std::size_t(page) * std::size_t(page);
        void* block = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(block, MAP_FAILED);
        m_bytes = static_cast<char*>(block);
        std::memcpy(m_bytes, layout.data(), layout.size());
        EXPECT_EQ(::mprotect(m_bytes, m_length, PROT_READ), 0);
        m_size = std::int64_t(text.size());
    }
    ~ReadOnlyText() { ::munmap(m_bytes, m_length); }
    ReadOnlyText(const ReadOnlyText&) = delete;
    ReadOnlyText& operator=(const ReadOnlyText&) = delete;

    engine::HeldText held() const { return { m_bytes, m_size }; }

private:
    char* m_bytes = nullptr;
    std::size_t m_length = 0;
    std::int64_t m_size = 0;
};

/// Random source-like lines, some repeated, some differing only in blanks or case.
std::string random_text(std::mt19937& rng, int lines, bool final_newline)
{
    static const char* const PIECES[] = { "int x = 1;", "  return y;", "", "}", "{", "\tcall(a, b);", "Call(A,  b);",
        "x\r", "  ", "// note", "value += 2;" };
    std::uniform_int_distribution<int> pick(0, int(std::size(PIECES)) - 1);
    std::uniform_int_distribution<int> number(0, 999);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += PIECES[pick(rng)];
        if (pick(rng) < 3)
            text += std::to_string(number(rng));
        if (i + 1 < lines || final_newline)
            text += '\n';
    }
    return text;
}

/// text with about one line in twenty replaced, dropped or doubled.
std::string mutated(std::mt19937& rng, const std::string& text)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        int roll = percent(rng);
        if (roll < 2)
            continue;
        if (roll < 4)
            line = "changed " + std::to_string(roll) + "\n";
        if (roll == 4)
            result += line;
        result += line;
    }
    return result;
}

struct Case {
    std::string id;
    std::string text0;
    std::string text1;
    std::vector<std::string> options;
    bool one_buffer = false; // both operands name one file, or hold one buffer
    int held = 3; // bit i: operand i is held (the other is read from its file)
};

class HeldText : public EngineRun {
protected:
    /// The vector comparing the fixture's files "a" and "b" (or "a" twice).
    std::vector<std::string> elements(const Case& c)
    {
        std::vector<std::string> result { "diff", "-o", at("out") };
        result.insert(result.end(), c.options.begin(), c.options.end());
        result.push_back(at("a"));
        result.push_back(at(c.one_buffer ? "a" : "b"));
        return result;
    }

    /// Runs c once reading files and once holding the texts given (the files held
    /// are removed first, so that only the held bytes can answer), and expects the
    /// same result, output file, messages and standard error.
    void expect_same_run(const Case& c, const engine::HeldText& held0, const engine::HeldText& held1)
    {
        SCOPED_TRACE(c.id);
        write("a", c.text0);
        if (!c.one_buffer)
            write("b", c.text1);
        std::filesystem::remove(at("out"));
        RunRecord from_files = run(elements(c));
        std::optional<std::string> file_output = read("out");

        std::filesystem::remove(at("out"));
        engine::HeldTexts texts;
        if (c.held & 1) {
            texts.file[0] = held0;
            if (!c.one_buffer)
                std::filesystem::remove(at("a"));
        }
        if (c.held & 2) {
            texts.file[1] = held1;
            std::filesystem::remove(at(c.one_buffer ? "a" : "b"));
        }
        hooks().held_texts = &texts;
        RunRecord from_held = run(elements(c));
        hooks().held_texts = nullptr;
        EXPECT_EQ(from_held.result, from_files.result);
        EXPECT_EQ(read("out"), file_output);
        EXPECT_EQ(from_held.alerts, from_files.alerts);
        EXPECT_EQ(from_held.error_stream, from_files.error_stream);
    }

    /// expect_same_run with the texts in ordinary buffers, which must be unchanged
    /// after the run.
    void expect_same_run(const Case& c)
    {
        std::vector<char> buffer0 = held_layout(c.text0);
        std::vector<char> buffer1 = held_layout(c.text1);
        const std::vector<char> before0 = buffer0, before1 = buffer1;
        engine::HeldText held0 { buffer0.data(), std::int64_t(c.text0.size()) };
        engine::HeldText held1
            = c.one_buffer ? held0 : engine::HeldText { buffer1.data(), std::int64_t(c.text1.size()) };
        expect_same_run(c, held0, held1);
        EXPECT_EQ(buffer0, before0) << c.id << ": held bytes written";
        EXPECT_EQ(buffer1, before1) << c.id << ": held bytes written";
    }
};

std::string binary_block(std::size_t size, std::size_t differ_at)
{
    std::string text(size, 'b');
    text[10] = '\0';
    if (differ_at < size)
        text[differ_at] = 'X';
    return text;
}

} // namespace

TEST_F(HeldText, WritesWhatTheFilesWouldAsTable)
{
    std::mt19937 rng(15);
    const std::string sample = random_text(rng, 300, true);
    const std::string other = mutated(rng, sample);
    // Two middles over the size from which two threads read and hash the files.
    const std::string large = random_text(rng, 300000, true);
    const std::string large_other = mutated(rng, large);
    ASSERT_GT(large.size(), std::size_t(2) << 20);
    const std::vector<Case> cases = {
        { "text", sample, other, {} },
        { "equal", sample, sample, { "-s" } },
        { "one buffer for both", sample, sample, { "-s" }, true },
        { "one buffer, no final newline", "a\nb", "a\nb", {}, true },
        { "empty against text", "", "a\nb\n", {} },
        { "both empty", "", "", { "-s" } },
        { "text against empty", "a\n", "", {} },
        { "missing final newline", "a\nb\nc", "a\nb\nc\n", {} },
        { "both without final newline", "a\nb\nc", "a\nx\nc", {} },
        { "-B", "a\n\n\nb\n", "a\nb\n\n", { "-B" } },
        { "-B without final newline", "a\nb", "a\nb\n\n", { "-B" } },
        { "-w", "a  b\n\tc\n", "ab\nc \n", { "-w" } },
        { "-b", "a  b\nc\n", "a b\nc \n", { "-b" } },
        { "-i", "Abc\nx\n", "aBC\ny\n", { "-i" } },
        { "--fast", sample, other, { "--fast" } },
        { "-H", sample, other, { "-H" } },
        { "-I", sample, other, { "-I", "^[{}]" } },
        { "-t -T", "\ta\n", "\tb\n", { "-t", "-T" } },
        { "binary against text", binary_block(100, 100), "a\n", {} },
        { "binary, equal", binary_block(20000, 20000), binary_block(20000, 20000), {} },
        { "binary, differ past the first block", binary_block(20000, 20000), binary_block(20000, 15000), {} },
        { "binary, one longer", binary_block(20000, 20000), binary_block(20001, 20001), {} },
        { "binary, one buffer", binary_block(9000, 9000), "", {}, true },
        { "binary with -a", binary_block(100, 100), binary_block(100, 50), { "-a" } },
        { "NUL past the first block is text", std::string(9000, 'a') + '\0' + "\nz\n", "a\n", {} },
        { "binary, only file 0 held", binary_block(20000, 20000), binary_block(20000, 15000), {}, false, 1 },
        { "text, only file 0 held", sample, other, {}, false, 1 },
        { "text, only file 1 held", sample, other, { "-w" }, false, 2 },
        { "empty, only file 1 held", "a\n", "", {}, false, 2 },
        { "large", large, large_other, {} },
        { "large with -i", large, large_other, { "-i" } },
        { "large, one buffer", large, large, {}, true },
    };
    for (const Case& c : cases)
        expect_same_run(c);

    // Random pairs, with and without final newlines, under the options the
    // desktop program uses.
    const std::vector<std::vector<std::string>> option_sets
        = { {}, { "-a", "-w" }, { "-a", "-b", "-i" }, { "-a", "-B" }, { "--fast" } };
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> lines(0, 60);
        std::string a = random_text(rng, lines(rng), round % 3 != 0);
        std::string b = round % 4 == 0 ? random_text(rng, lines(rng), round % 2 == 0) : mutated(rng, a);
        Case c { "random " + std::to_string(round), a, b, option_sets[std::size_t(round) % option_sets.size()] };
        expect_same_run(c);
    }
}

TEST_F(HeldText, NeverWritesReadOnlyBytes)
{
    // Given held texts on pages mapped read-only, we should compare them as the files
    // compare, or fault.
    std::mt19937 rng(7);
    const std::string sample = random_text(rng, 2000, false);
    const std::string other = mutated(rng, sample);
    ReadOnlyText held0(sample);
    ReadOnlyText held1(other);
    ReadOnlyText binary0(binary_block(10000, 10000));
    ReadOnlyText binary1(binary_block(10000, 9000));
    ReadOnlyText empty("");
    expect_same_run({ "text", sample, other, {} }, held0.held(), held1.held());
    expect_same_run({ "text -w -i -B", sample, other, { "-w", "-i", "-B" } }, held0.held(), held1.held());
    expect_same_run({ "one buffer", sample, sample, {}, true }, held0.held(), held0.held());
    expect_same_run({ "against empty", sample, "", {} }, held0.held(), empty.held());
    expect_same_run(
        { "binary", binary_block(10000, 10000), binary_block(10000, 9000), {} }, binary0.held(), binary1.held());
}

TEST_F(HeldText, CancelAndProgressWorkOnHeldBytes)
{
    std::mt19937 rng(3);
    std::string a = random_text(rng, 500, true);
    std::string b = mutated(rng, a);
    std::vector<char> buffer0 = held_layout(a);
    std::vector<char> buffer1 = held_layout(b);
    engine::HeldTexts texts;
    texts.file[0] = { buffer0.data(), std::int64_t(a.size()) };
    texts.file[1] = { buffer1.data(), std::int64_t(b.size()) };
    const std::vector<std::string> vector { "diff", "-o", at("out"), at("nowhere/a"), at("nowhere/b") };

    engine::RunProgress progress;
    std::atomic<bool> cancel { false };
    hooks().held_texts = &texts;
    hooks().progress = &progress;
    hooks().cancel_request = &cancel;
    EXPECT_EQ(run(vector).result, engine::RESULT_DIFFERENT);
    EXPECT_EQ(progress.stage.load(), engine::RunProgress::Searching);
    std::filesystem::remove(at("out"));
    cancel = true;
    RunRecord cancelled = run(vector);
    hooks() = engine::RunHooks {};
    EXPECT_EQ(cancelled.result, engine::RESULT_CANCELLED);
    EXPECT_TRUE(cancelled.alerts.empty());
    EXPECT_FALSE(std::filesystem::exists(at("out")));
}

TEST_F(HeldText, WideLineStartsWriteWhatNarrowOnesDo)
{
    // Given texts over 4 GiB keep 64-bit line starts, we should see the same output
    // from both widths; the limit is lowered so that small texts take the wide path.
    std::mt19937 rng(11);
    const std::vector<std::vector<std::string>> option_sets = { {}, { "-w" }, { "-i", "-B" }, { "--fast" } };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::string a = random_text(rng, 200, round % 2 == 0);
        write("a", a);
        write("b", mutated(rng, a));
        std::vector<std::string> vector { "diff", "-o", at("out") };
        for (const std::string& option : option_sets[std::size_t(round) % option_sets.size()])
            vector.push_back(option);
        vector.push_back(at("a"));
        vector.push_back(at("b"));
        RunRecord narrow = run(vector);
        std::optional<std::string> narrow_output = read("out");
        hooks().test.narrow_line_starts_limit = 0;
        RunRecord wide = run(vector);
        hooks().test = {};
        EXPECT_EQ(wide.result, narrow.result);
        EXPECT_EQ(read("out"), narrow_output);
    }
}

TEST_F(HeldText, HeldFileAgainstADirectoryComparesItsEntry)
{
    // Given a held file 0 and a directory as operand 1, we should compare the held
    // bytes with the directory's entry of the same base name, as for the file.
    const std::string text = "one\ntwo\n";
    write("a", text);
    write("d/a", "one\nthree\n");
    const std::vector<std::string> vector { "diff", "-o", at("out"), at("a"), at("d") };
    RunRecord from_files = run(vector);
    std::optional<std::string> file_output = read("out");
    ASSERT_EQ(from_files.result, engine::RESULT_DIFFERENT);

    std::filesystem::remove(at("out"));
    std::filesystem::remove(at("a"));
    std::vector<char> buffer = held_layout(text);
    engine::HeldTexts texts;
    texts.file[0] = { buffer.data(), std::int64_t(text.size()) };
    hooks().held_texts = &texts;
    RunRecord from_held = run(vector);
    hooks().held_texts = nullptr;
    EXPECT_EQ(from_held.result, from_files.result);
    EXPECT_EQ(read("out"), file_output);
    EXPECT_EQ(from_held.alerts, from_files.alerts);
}
