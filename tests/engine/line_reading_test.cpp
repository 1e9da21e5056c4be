// SPDX-License-Identifier: MIT
// Line reading and classes: the hash, the common head and tail, binary detection,
// line equality under -i, -b and -w, and class numbering.
#include "engine/line_reading.h"

#include "engine/engine.h"
#include "pair_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using engine::RunState;
using engine_test::EngineFixture;

// Each step rotates the 16-bit hash left by 7 and adds the next byte. For abc: a gives 97; 97
// rotated is 12416, plus 98 is 12514; that rotated wraps to 28952, plus 99 is 29051.
TEST(LineHash, OfAbcIs29051)
{
    engine::RunState run_state;
    EXPECT_EQ(engine::line_hash(run_state, "abc\n"), 29051);
    // The newline ends the line but is not hashed, so an empty line keeps the starting value 0.
    EXPECT_EQ(engine::line_hash(run_state, "\n"), 0);
    // Under -i and -w the filtered bytes are hashed.
    run_state.ignore_case = true;
    EXPECT_EQ(engine::line_hash(run_state, "ABC\n"), 29051);
    // ignore_case is still set here, so the next line is both stripped and folded: the blanks, the
    // tab and the carriage return drop out, B becomes b, and abc remains.
    run_state.ignore_all_space = true;
    EXPECT_EQ(engine::line_hash(run_state, " a B\tc\r\n"), 29051);
}

// The lines of a hashed range of one file, as text.
std::vector<std::string> hashed_lines(const engine::InputFile& file)
{
    // line_starts holds one entry more than there are lines, so entry k + 1 ends line k. A line
    // includes its own newline, but not one that loading appended.
    std::vector<std::string> lines;
    for (engine::LineIndex k = 0; k < file.hashed_lines; ++k)
        lines.emplace_back(file.line_starts[std::size_t(k)], file.line_starts[std::size_t(k) + 1]);
    return lines;
}

// Gives each test a pair of input files to load and inspect. load returns the load result as an
// int: 0 when the pair was read as text, 1 when it was found binary.
class LineReading : public EngineFixture {
protected:
    // Loads a and b into pair (kept open until the fixture ends).
    int load(const std::string& text0, const std::string& text1)
    {
        // Opening fills the slots of m_pair in place, so a test that loads more than once must
        // first assign a fresh InputPair.
        engine_test::open_input(m_pair.file[0], file("a", text0));
        engine_test::open_input(m_pair.file[1], file("b", text1));
        return engine::run_guarded(run(), [&] { return int(engine::load_pair(run(), m_pair)); });
    }
    void TearDown() override
    {
        // A negative descriptor marks a slot with nothing to close.
        for (auto& f : m_pair.file) {
            if (f.descriptor >= 0)
                ::close(f.descriptor);
        }
        EngineFixture::TearDown();
    }
    engine::InputPair m_pair;
};

struct TrimCase {
    const char* id;
    std::string text0, text1;
    // Expected in both files alike, since the head is common. It is 0 for identical files, even
    // though all their text is head.
    int head_lines;
    // The lines left for hashing, each with its newline if the input had one.
    std::vector<std::string> middle0, middle1;
    std::string tail0; // the common tail of file 0
};

TEST_F(LineReading, TrimsTheCommonHeadAndTail)
{
    const TrimCase cases[] = {
        { "1 one changed line in the middle", "one\ntwo\nthree\nfour\n", "one\nTWO\nthree\nfour\n", 1,
            { "two\n", "three\n" }, { "TWO\n", "three\n" }, "four\n" },
        { "2 a changed first line gives no tail", "x\nsame\n", "y\nsame\n", 0, { "x\n", "same\n" }, { "y\n", "same\n" },
            "" },
        { "3 identical files: everything is head", "a\nb\n", "a\nb\n", 0, {}, {}, "" },
        { "4 unterminated against terminated", "abc", "abc\n", 0, { "abc" }, { "abc\n" }, "" },
        { "5 empty against lines", "", "a\nb\n", 0, {}, { "a\n", "b\n" }, "" },
        { "6 a line appended", "a\nb\n", "a\nb\nc\n", 2, {}, { "c\n" }, "" },
        { "7 both empty", "", "", 0, {}, {}, "" },
    };
    for (const TrimCase& row : cases) {
        SCOPED_TRACE(row.id);
        m_pair = engine::InputPair {};
        ASSERT_EQ(load(row.text0, row.text1), 0);
        EXPECT_EQ(m_pair.file[0].head_lines, row.head_lines);
        EXPECT_EQ(m_pair.file[1].head_lines, row.head_lines);
        EXPECT_EQ(hashed_lines(m_pair.file[0]), row.middle0);
        EXPECT_EQ(hashed_lines(m_pair.file[1]), row.middle1);
        const engine::InputFile& f0 = m_pair.file[0];
        EXPECT_EQ(std::string(f0.tail_start, static_cast<const char*>(f0.text + f0.text_size)), row.tail0);
        for (auto& f : m_pair.file)
            ::close(f.descriptor);
    }
}

// text_size counts the appended newline, so x becomes 2 bytes. An empty text has no line to
// terminate and gets none.
TEST_F(LineReading, EmptyTextStaysEmpty)
{
    ASSERT_EQ(load("", "x"), 0);
    EXPECT_EQ(m_pair.file[0].text_size, 0);
    EXPECT_FALSE(m_pair.file[0].appended_newline);
    EXPECT_EQ(m_pair.file[1].text_size, 2);
    EXPECT_TRUE(m_pair.file[1].appended_newline);
}

TEST_F(LineReading, ClassesFollowFirstAppearanceAcrossBothFiles)
{
    ASSERT_EQ(load("q\nb\na\nb\nz\n", "r\na\nc\nb\nz\n"), 0);
    // Middles: q b a b | r a c b (the tail z is common).
    EXPECT_EQ(m_pair.file[0].line_classes, (std::vector<engine::ClassNumber> { 1, 2, 3, 2 }));
    // File 1 continues the numbering of file 0: r is new and gets 4, a is already 3, c is new and
    // gets 5, b is already 2.
    EXPECT_EQ(m_pair.file[1].line_classes, (std::vector<engine::ClassNumber> { 4, 3, 5, 2 }));
    // The limit is one past the highest class in use, 5 here, and both files carry the same value.
    EXPECT_EQ(m_pair.file[0].class_limit, 6);
    EXPECT_EQ(m_pair.file[1].class_limit, 6);
}

TEST_F(LineReading, OnlyTheFirstBlockDecidesBinary)
{
    struct BinaryCase {
        const char* id;
        std::size_t nul_offset;
        int expected;
    };
    const BinaryCase cases[] = {
        { "NUL at 0", 0, 1 },
        { "NUL at 8191, the last byte of the first block", 8191, 1 },
        { "NUL at 8192, past the first block", 8192, 0 },
    };
    for (const BinaryCase& row : cases) {
        SCOPED_TRACE(row.id);
        m_pair = engine::InputPair {};
        std::string text(9000, 'x');
        text[row.nul_offset] = '\0';
        EXPECT_EQ(load(text, "x\n"), row.expected);
        // The rule the view asks of a loaded file is the one the run applied.
        EXPECT_EQ(engine::looks_binary(text.data(), std::int64_t(text.size())), row.expected == 1);
        for (auto& f : m_pair.file)
            ::close(f.descriptor);
    }
    // Of any other input (a pipe) the first block is 4096 bytes.
    std::string piped(5000, 'x');
    piped[4096] = '\0';
    EXPECT_FALSE(engine::looks_binary(piped.data(), 5000, false));
    EXPECT_TRUE(engine::looks_binary(piped.data(), 5000, true));
    piped[4095] = '\0';
    EXPECT_TRUE(engine::looks_binary(piped.data(), 5000, false));
    EXPECT_FALSE(engine::looks_binary(piped.data(), 0));
}

TEST_F(LineReading, TextModeReadsBinaryLookingFilesAsText)
{
    run().text_mode = true;
    // The length 6 is given because a string built from the bare literal would stop at the NUL.
    // The first lines, NUL included, are equal and become head, which leaves only c in the middle.
    ASSERT_EQ(load(std::string("a\0b\nc\n", 6), std::string("a\0b\nd\n", 6)), 0);
    EXPECT_EQ(hashed_lines(m_pair.file[0]), std::vector<std::string> { "c\n" });
}

TEST_F(LineReading, PipeIsReadToItsEnd)
{
    // A pipe's status gives size 0; its whole content must still be read.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string big(100000, 'p');
    big += "\nend\n";
    // The content is larger than a pipe usually buffers, so writing it on this thread would block
    // before load_pair began to read. Closing the write end afterwards is what lets the reader see
    // the end.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < big.size()) {
            // A write to a pipe may take only part of the data, so the loop goes on from done.
            ssize_t n = ::write(fds[1], big.data() + done, big.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::close(fds[1]);
    });
    m_pair.file[0].descriptor = fds[0];
    m_pair.file[0].name = "pipe";
    ASSERT_EQ(::fstat(fds[0], &m_pair.file[0].status), 0);
    engine_test::open_input(m_pair.file[1], file("b", "x\n"));
    int loaded = engine::run_guarded(run(), [&] { return int(engine::load_pair(run(), m_pair)); });
    // Joined before the assertion, because a failed ASSERT returns at once and destroying a thread
    // that is still joinable ends the program.
    writer.join();
    ASSERT_EQ(loaded, 0);
    // The content ends with a newline, so nothing is appended and the sizes match exactly: 100000
    // + 5 bytes.
    EXPECT_EQ(m_pair.file[0].text_size, engine::ByteCount(big.size()));
}

TEST_F(LineReading, RegularFileLargerThanItsStatusInTheFirstBlockIsReadToItsEnd)
{
    // Files such as those under /proc are regular but report a size of 0 (or a
    // size that is already out of date): when the first block shows more bytes than
    // the status gave, the size cannot be trusted and the file is read to its end.
    // A file whose first block stays within its status size is read up to it.
    struct SizeCase {
        const char* id;
        engine::ByteCount status_size;
        std::size_t content_size;
        std::size_t expected_size;
    };
    const SizeCase cases[] = {
        { "status 0, as under /proc", 0, 20000, 20000 },
        { "status smaller than the first block", 100, 20000, 20000 },
        { "status larger than the first block", 10000, 20000, 10000 },
    };
    for (const SizeCase& row : cases) {
        SCOPED_TRACE(row.id);
        m_pair = engine::InputPair {};
        std::string text(row.content_size, 'x');
        // Newlines at offsets 99, 199 and so on end both the full 20000 bytes and the first 10000
        // with a newline, so no appended byte disturbs the expected sizes.
        for (std::size_t k = 99; k < text.size(); k += 100)
            text[k] = '\n';
        engine_test::open_input(m_pair.file[0], file("a", text));
        engine_test::open_input(m_pair.file[1], file("b", "x\n"));
        // Replaced after opening and before loading, so that load_pair works from the false size.
        // With 100, the 8192-byte first block already exceeds it and reading goes on to 20000;
        // with 10000 it does not, and reading stops there.
        m_pair.file[0].status.st_size = row.status_size;
        ASSERT_EQ(engine::run_guarded(run(), [&] { return int(engine::load_pair(run(), m_pair)); }), 0);
        EXPECT_EQ(m_pair.file[0].text_size, engine::ByteCount(row.expected_size));
        for (auto& f : m_pair.file)
            ::close(f.descriptor);
    }
}

// The mappings of this process that overlap [begin, end), each as its address range
// and its VmFlags line from /proc/self/smaps.
std::vector<std::string> mapping_flags(const void* begin, const void* end)
{
    auto low = reinterpret_cast<std::uintptr_t>(begin);
    auto high = reinterpret_cast<std::uintptr_t>(end);
    std::vector<std::string> found;
    std::ifstream smaps("/proc/self/smaps");
    std::string line, range;
    bool overlaps = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t first = 0, last = 0;
        char dash = 0;
        std::istringstream header(line);
        if (header >> std::hex >> first >> dash >> last && dash == '-' && line.find(':') > line.find(' ')) {
            range = line.substr(0, line.find(' '));
            overlaps = first < high && low < last;
            continue;
        }
        if (overlaps && line.rfind("VmFlags:", 0) == 0)
            found.push_back(range + " " + line);
    }
    return found;
}

TEST_F(LineReading, LargeTextAsksForNoHugePages)
{
    // Given a file of 12 MB, its text buffer should keep the pages an ordinary
    // allocation gets: no part of it is marked for huge pages ("hg"), which made a
    // first run after other work on a virtual machine twice as slow.
    std::string text;
    for (int k = 0; text.size() < (std::size_t(12) << 20); ++k)
        text += "line " + std::to_string(k) + " of a large text, long enough to fill a few pages\n";
    ASSERT_EQ(load(text, "x\n"), 0);
    const engine::InputFile& large = m_pair.file[0];
    ASSERT_EQ(large.text_size, engine::ByteCount(text.size()));
    std::vector<std::string> mappings = mapping_flags(large.text, large.text + large.text_size);
    ASSERT_FALSE(mappings.empty()) << "no mapping holds the text";
    for (const std::string& mapping : mappings)
        EXPECT_TRUE(mapping.find(" hg") == std::string::npos) << "marked for huge pages: " << mapping;
}

struct EqualityCase {
    const char* id;
    std::string a, b; // both end with their newline
    std::function<void(RunState&)> options;
    int differ;
};

TEST(LinesDiffer, UnderIgnoreOptions)
{
    auto b_flag = [](RunState& s) { s.ignore_space_change = s.ignore_some_changes = true; };
    auto w_flag = [](RunState& s) { s.ignore_all_space = s.ignore_some_changes = true; };
    auto i_flag = [](RunState& s) { s.ignore_case = true; };
    const EqualityCase cases[] = {
        { "1.1 same bytes", "abc\n", "abc\n", {}, 0 },
        { "1.2 different bytes", "abc\n", "abd\n", {}, 1 },
        { "2.1 -b: two spaces equal one", "a  b\n", "a b\n", b_flag, 0 },
        { "2.2 -b: trailing blanks are ignored", "a b \t\n", "a b\n", b_flag, 0 },
        { "2.3 -b: one leading space equals two", " x\n", "  x\n", b_flag, 0 },
        { "2.4 -b: a leading space is not nothing", " x\n", "x\n", b_flag, 1 },
        { "2.5 -b: ab is not a b", "ab\n", "a b\n", b_flag, 1 },
        { "2.6 -b: a carriage return is not a blank", "a\r\n", "a\n", b_flag, 1 },
        { "3.1 -w: a b equals ab", "a b\n", "ab\n", w_flag, 0 },
        { "3.2 -w: CRLF equals LF", "ab\r\n", "ab\n", w_flag, 0 },
        { "3.3 -w: no-break space is ignored",
            "a\xA0"
            "b\n",
            "ab\n", w_flag, 0 },
        { "3.4 -w: other bytes still count", "a b\n", "a c\n", w_flag, 1 },
        { "4.1 -i: ABC equals abc", "ABC\n", "abc\n", i_flag, 0 },
        { "4.2 -i: bytes from 0x80 up do not fold", "\xC4\n", "\xE4\n", i_flag, 1 },
        { "4.3 -i with -w", "A B\n", "ab\n",
            [&](RunState& s) {
                i_flag(s);
                w_flag(s);
            },
            0 },
    };
    for (const EqualityCase& row : cases) {
        SCOPED_TRACE(row.id);
        engine::RunState run;
        if (row.options)
            row.options(run);
        EXPECT_EQ(engine::lines_differ(run, row.a.data(), engine::ByteCount(row.a.size()), row.b.data(),
                      engine::ByteCount(row.b.size())),
            row.differ);
        // Lines that count as equal must hash alike, or they could never share a class.
        if (row.differ == 0) {
            EXPECT_EQ(engine::line_hash(run, row.a), engine::line_hash(run, row.b));
        }
    }
}

// Class 2 is the set of bytes that -w skips, no-break space included. Newline belongs to class 1
// with the printing bytes, not to the blanks. Class 0 is what remains: the other control bytes,
// 0x7F and 0x80 to 0x9F.
TEST(CharacterClass, TableMatchesTheThreeClasses)
{
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        int expected = 0;
        if (c == 8 || c == 9 || c == 11 || c == 12 || c == 13 || c == 32 || c == 0xA0)
            expected = 2;
        else if (c == 10 || (c >= 0x21 && c <= 0x7E) || c >= 0xA1)
            expected = 1;
        EXPECT_EQ(engine::character_class[std::size_t(c)], expected);
    }
}

} // namespace
