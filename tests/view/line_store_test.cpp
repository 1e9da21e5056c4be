// SPDX-License-Identifier: MIT
// The line store over one copy of the file: its lines and carriage-return facts
// against a plain split of the bytes, its buffer's layout, and reading files that
// are not plain regular files.
#include "view/line_store.h"

#include "view/file_record.h"
#include "view/line_store_internal.h"
#include "view/text_columns.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace {

// One line as the rules say a store gives it.
struct ExpectedLine {
    std::string text; // every carriage return dropped
    bool cr_at_end = false; // the line's last byte before its line feed was one
    bool cr_inside = false; // one stood at any other place of the line
    bool operator==(const ExpectedLine&) const = default;
};

struct ExpectedStore {
    std::vector<ExpectedLine> lines;
    std::vector<std::string> raw_lines; // each piece as it stands, its line feed included
    std::optional<LineEnd> line_end;
    std::int64_t widest = 0;
};

// The store of bytes by the rules: the bytes are cut at every line feed, and what
// follows the last one is a line of its own unless it is empty; the file's line end
// is the kind most of its line feeds are of (the first one's on a tie).
ExpectedStore split_by_the_rules(const std::string& bytes)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t feed; (feed = bytes.find('\n', from)) != std::string::npos; from = feed + 1)
        pieces.push_back(bytes.substr(from, feed - from));
    if (from < bytes.size())
        pieces.push_back(bytes.substr(from));

    ExpectedStore store;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t feed = bytes.find('\n', at);
        std::size_t end = feed == std::string::npos ? bytes.size() : feed + 1;
        store.raw_lines.push_back(bytes.substr(at, end - at));
        at = end;
    }
    for (const std::string& piece : pieces) {
        ExpectedLine line;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] != '\r')
                line.text += piece[i];
            else if (i + 1 == piece.size())
                line.cr_at_end = true;
            else
                line.cr_inside = true;
        }
        store.widest = std::max(store.widest, line_width(line.text.substr(0, line.text.find('\0'))));
        store.lines.push_back(line);
    }
    int after_cr = 0, alone = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        bool crlf = i > 0 && bytes[i - 1] == '\r';
        if (!store.line_end)
            store.line_end = crlf ? LineEnd::CrLf : LineEnd::Lf;
        ++(crlf ? after_cr : alone);
    }
    if (after_cr != alone)
        store.line_end = after_cr > alone ? LineEnd::CrLf : LineEnd::Lf;
    return store;
}

std::vector<ExpectedLine> lines_of(const LineStore& store)
{
    std::vector<ExpectedLine> lines;
    for (LineNumber i = 0; i < store.line_count(); ++i) {
        auto crs = store.carriage_returns(i);
        lines.push_back({ std::string(store.line(i)), crs.at_end, crs.inside });
    }
    return lines;
}

// Every raw line, each a slice of the store's own bytes.
std::vector<std::string> raw_lines_of(const LineStore& store)
{
    std::vector<std::string> lines;
    auto held = store.bytes();
    for (LineNumber i = 0; i < store.line_count(); ++i) {
        std::string_view raw = store.raw_line(i);
        EXPECT_TRUE(raw.data() >= held->data() && raw.data() + raw.size() <= held->data() + held->size())
            << "line " << i << " is not a slice of the bytes";
        lines.emplace_back(raw);
    }
    return lines;
}

// The store holds bytes as read, then a line feed and zero bytes.
void expect_file_bytes(const LineStore& store, const std::string& bytes)
{
    auto held = store.bytes();
    ASSERT_EQ(held->size(), static_cast<ByteCount>(bytes.size()));
    EXPECT_EQ(std::string_view(held->data(), bytes.size()), bytes);
    EXPECT_EQ(held->data()[bytes.size()], '\n');
    std::string padding(held->data() + bytes.size() + 1, FILE_BYTES_PADDING - 1);
    EXPECT_EQ(padding, std::string(FILE_BYTES_PADDING - 1, '\0'));
}

void expect_store(const LineStore& store, const std::string& bytes)
{
    ExpectedStore expected = split_by_the_rules(bytes);
    ASSERT_EQ(lines_of(store), expected.lines);
    EXPECT_EQ(raw_lines_of(store), expected.raw_lines);
    EXPECT_EQ(store.line_end(), expected.line_end);
    EXPECT_EQ(store.widest_line(), expected.widest);
    for (LineNumber i = 0; i < store.line_count(); ++i) {
        auto text = expected.lines[static_cast<std::size_t>(i)].text;
        ASSERT_EQ(store.shown_text(i), text.substr(0, text.find('\0')));
    }
    expect_file_bytes(store, bytes);
}

// Random bytes over the bytes that matter to the split, in runs long enough to
// cross 16-byte blocks: letters, CR, LF, zero, Ctrl-Z, tab and UTF-8 characters.
std::string random_bytes(std::mt19937& random, std::size_t pieces)
{
    static const std::string alphabet[] = { "a", "b", "\r", "\n", std::string(1, '\0'), "\x1a", "\t", "\xc3\xa9",
        "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xe9", "\r\n", "abcdefghijklmnopq" };
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i)
        bytes += alphabet[random() % std::size(alphabet)];
    return bytes;
}

} // namespace

TEST(LineStoreBytes, MatchesThePlainSplitOnRandomBytes)
{
    std::mt19937 random(15);
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = random_bytes(random, random() % 40);
        SCOPED_TRACE(::testing::PrintToString(bytes));
        expect_store(LineStore::from_file_bytes(bytes), bytes);
        // The 64-bit index, from an offset of 3 on, as a file over 4 GiB has it.
        auto wide = split_file_bytes(bytes, 3);
        ASSERT_EQ(lines_of(wide), split_by_the_rules(bytes).lines);
        ASSERT_EQ(raw_lines_of(wide), split_by_the_rules(bytes).raw_lines);
    }
}

TEST(LineStoreBytes, EdgeCasesOfTheSplit)
{
    const char* const cases[] = {
        "", "\n", "\r", "\r\r", "a", "a\r", "\r\n", "\n\r", "a\r\nb", "a\r\rb\r\n", "\x1a", "a\n\x1a",
        "\r\n\r\n\r\n", "x\ny\r\nz\r\n", "0123456789abcdef\n", "0123456789abcde\r\n", "0123456789abcdef",
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        expect_store(LineStore::from_file_bytes(bytes), bytes);
    }
}

TEST(LineStoreBytes, FromLinesKeepsEveryLineAsGiven)
{
    // Given lines holding carriage returns and line feeds, we should get them back
    // byte for byte with no carriage returns reported, and the bytes laid out as a
    // loaded file's.
    std::vector<std::string> lines = { "a\r", "\rb", "", "c\nd", std::string("e\0\r", 3), "\xe6\x97\xa5\tx" };
    auto store = LineStore::from_lines(lines);
    ASSERT_EQ(store.line_count(), 6);
    std::string joined;
    for (LineNumber i = 0; i < store.line_count(); ++i) {
        auto& line = lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(store.line(i), line);
        EXPECT_EQ(store.raw_line(i), line + "\n");
        EXPECT_FALSE(store.carriage_returns(i).at_end || store.carriage_returns(i).inside);
        joined += line + "\n";
    }
    EXPECT_EQ(store.line_end(), std::nullopt);
    EXPECT_EQ(store.widest_line(), 9); // the CJK character takes 2 columns, the tab 6 more
    expect_file_bytes(store, joined);
    expect_file_bytes(LineStore::from_lines({}), "");
    expect_file_bytes(LineStore(), "");
}

TEST(LineStoreBytes, BytesOutliveTheStore)
{
    std::shared_ptr<const FileBytes> held;
    {
        auto store = LineStore::from_file_bytes("kept\r\n");
        held = store.bytes();
    }
    EXPECT_EQ(std::string_view(held->data(), static_cast<std::size_t>(held->size())), "kept\r\n");
}

class LineStoreFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir.at(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    ScopedTempDir dir;
};

TEST_F(LineStoreFiles, ReadsFilesAcrossItsReadChunks)
{
    // Given files of a few megabytes (the reader splits a megabyte at a time), with
    // carriage returns and long lines across the chunks' edges, we should get what
    // the plain split gives.
    std::mt19937 random(1015);
    for (int round = 0; round < 3; ++round) {
        std::string bytes = random_bytes(random, 900000);
        if (round == 1) {
            // One unended line of three chunks, its carriage return and tab in the
            // second and third.
            std::string line(3 << 20, 'q');
            line[(3 << 19) + 5] = '\r';
            line[(5 << 19) + 3] = '\t';
            bytes += line;
        }
        auto path = write("big" + std::to_string(round), bytes);
        // Read as a large file is, in two halves at once, and as a small one.
        for (ByteCount halves_from : { ByteCount(0), std::numeric_limits<ByteCount>::max() }) {
            FileReading reading = read_text_file(path, halves_from);
            ASSERT_TRUE(reading.lines);
            expect_store(*reading.lines, bytes);
        }
    }
    for (const std::string bytes : { "", "\n", "ab", "one\ntwo" }) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        auto path = write("small", bytes);
        for (ByteCount halves_from : { ByteCount(0), READ_IN_HALVES_FROM }) {
            FileReading reading = read_text_file(path, halves_from);
            ASSERT_TRUE(reading.lines);
            expect_store(*reading.lines, bytes);
        }
    }
}

TEST_F(LineStoreFiles, ReadsPipesToTheirEnd)
{
    // Given a pipe (its size unknown), written in pieces that cut lines and CR LF
    // pairs apart, we should read all of it, growing the buffer as it comes.
    std::mt19937 random(515);
    std::string bytes = random_bytes(random, 200000);
    for (bool named : { false, true }) {
        SCOPED_TRACE(named ? "named pipe" : "/dev/fd of a pipe");
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::string path = "/dev/fd/" + std::to_string(ends[0]);
        if (named) {
            ::close(ends[0]);
            ::close(ends[1]);
            path = dir.at("fifo");
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        std::thread writer([&] {
            int out = named ? ::open(path.c_str(), O_WRONLY) : ends[1];
            for (std::size_t at = 0; at < bytes.size(); at += 7001)
                if (::write(out, bytes.data() + at, std::min<std::size_t>(7001, bytes.size() - at)) < 0)
                    break;
            ::close(out);
        });
        FileReading reading = read_text_file(path);
        writer.join();
        if (!named)
            ::close(ends[0]);
        ASSERT_TRUE(reading.lines);
        expect_store(*reading.lines, bytes);
    }
}

TEST_F(LineStoreFiles, ReadsFilesWhoseSizeIsNotTheirLength)
{
    // The kernel's own files say nothing of their length: /proc's report a size of
    // 0 and hold more, /sys's report a page and hold less.
    for (const char* path : { "/proc/version", "/sys/kernel/mm/transparent_hugepage/enabled" }) {
        SCOPED_TRACE(path);
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            continue;
        std::ostringstream text;
        text << stream.rdbuf();
        ASSERT_FALSE(text.str().empty());
        for (ByteCount halves_from : { ByteCount(0), READ_IN_HALVES_FROM }) {
            FileReading reading = read_text_file(path, halves_from);
            ASSERT_TRUE(reading.lines);
            expect_store(*reading.lines, text.str());
        }
    }
}

TEST_F(LineStoreFiles, FailuresSayWhy)
{
    ::mkdir(dir.at("folder").c_str(), 0755);
    EXPECT_EQ(read_text_file(dir.at("missing")).error, ENOENT);
    EXPECT_EQ(read_text_file(dir.at("folder")).error, EISDIR);
    EXPECT_FALSE(read_text_file(dir.at("missing")).lines);
}
