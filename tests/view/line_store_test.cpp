// SPDX-License-Identifier: MIT
// The line store over one copy of the file: its lines and carriage-return facts
// against a plain split of the bytes, its buffer's layout, and reading files that
// are not plain regular files.
#include "view/text/line_store.h"

#include "temp_dir.h"
#include "view/comparison/file_record.h"
#include "view/text/line_store_internal.h"
#include "view/text/memory_budget.h"
#include "view/text/text_columns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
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
    std::vector<std::string> drawn; // each piece without the carriage return that ends it
    std::optional<LineEnd> line_end;
    std::int64_t widest = 0; // columns of the widest drawn piece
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
        store.drawn.push_back(piece.substr(0, piece.size() - (line.cr_at_end ? 1 : 0)));
        store.widest = std::max(store.widest, line_width(store.drawn.back()));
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
        ASSERT_EQ(store.drawn_text(i), expected.drawn[static_cast<std::size_t>(i)]);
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
        "",
        "\n",
        "\r",
        "\r\r",
        "a",
        "a\r",
        "\r\n",
        "\n\r",
        "a\r\nb",
        "a\r\rb\r\n",
        "\x1a",
        "a\n\x1a",
        "\r\n\r\n\r\n",
        "x\ny\r\nz\r\n",
        "0123456789abcdef\n",
        "0123456789abcde\r\n",
        "0123456789abcdef",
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

namespace {

// A reading on a thread of its own, for inputs that make it wait.
struct ReadingThread {
    explicit ReadingThread(std::string path, ReadControl control = {})
        : thread([this, path = std::move(path), control] {
            FileReading got = read_text_file(path, control);
            std::lock_guard lock(mutex);
            reading = std::move(got);
            done = true;
            changed.notify_all();
        })
    {
    }
    ~ReadingThread() { thread.join(); }
    /// Whether the reading ended within the time.
    bool ended_within(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, time, [&] { return done; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    FileReading reading;
    std::thread thread;
};

// Opens the FIFO for writing (so that a reader waiting in open() goes on), writes
// bytes and closes it.
void write_fifo(const std::string& path, const std::string& bytes)
{
    int out = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(out, 0);
    EXPECT_EQ(::write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(out);
}

} // namespace

TEST_F(LineStoreFiles, AFifoWaitsForItsWriterAndACancelEndsTheWait)
{
    // Given a FIFO that no one writes yet, the reading should wait for the writer's
    // bytes (not take the missing writer for an empty file), and a cancel should end
    // the wait; the reading must not wait in open(), where no cancel reaches it.
    std::string path = dir.at("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::atomic<bool> cancel { false };
    {
        ReadingThread waiting(path, { .cancel_request = &cancel });
        EXPECT_FALSE(waiting.ended_within(std::chrono::milliseconds(100)));
        cancel = true;
        bool ended = waiting.ended_within(std::chrono::seconds(5));
        EXPECT_TRUE(ended) << "the cancel did not reach the waiting reading";
        if (!ended)
            write_fifo(path, ""); // lets a reading held in open() go on
        EXPECT_FALSE(waiting.reading.lines);
        EXPECT_EQ(waiting.reading.refusal, ReadRefusal::Cancelled);
    }
    // A writer that comes late is read whole; one that comes and goes without a
    // byte gives an empty file.
    for (std::string bytes : { "a\nb\n", "" }) {
        SCOPED_TRACE(bytes);
        cancel = false;
        ReadingThread waiting(path, { .cancel_request = &cancel });
        EXPECT_FALSE(waiting.ended_within(std::chrono::milliseconds(50)));
        write_fifo(path, bytes);
        ASSERT_TRUE(waiting.ended_within(std::chrono::seconds(5)));
        ASSERT_TRUE(waiting.reading.lines);
        EXPECT_EQ(waiting.reading.lines->line_count(), bytes.empty() ? 0 : 2);
    }
}

TEST_F(LineStoreFiles, ACancelStopsAnEndlessInput)
{
    std::atomic<bool> cancel { false };
    std::atomic<ByteCount> read { 0 };
    MemoryBudget budget(ByteCount(1) << 40);
    ReadingThread endless("/dev/zero", { .cancel_request = &cancel, .bytes_read = &read, .budget = &budget });
    while (read.load() < (8 << 20))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cancel = true;
    ASSERT_TRUE(endless.ended_within(std::chrono::seconds(10)));
    EXPECT_EQ(endless.reading.refusal, ReadRefusal::Cancelled);
}

TEST_F(LineStoreFiles, AFileThatWouldNotFitIsRefused)
{
    // Given budgets smaller than what a file needs, we should see the reading refused
    // and told how much it needed: a regular file before a byte is read, an endless
    // input once it has filled the budget; loads side by side share one budget.
    std::string big = write("big", std::string(1 << 20, 'x') + "\n");
    {
        MemoryBudget budget(100 << 10);
        std::atomic<ByteCount> read { 0 };
        FileReading reading = read_text_file(big, { .bytes_read = &read, .budget = &budget });
        EXPECT_FALSE(reading.lines);
        EXPECT_EQ(reading.refusal, ReadRefusal::TooLarge);
        EXPECT_GT(reading.needed, 1 << 20);
        EXPECT_EQ(reading.limit, 100 << 10);
        EXPECT_EQ(read.load(), 0);
    }
    {
        MemoryBudget budget(4 << 20);
        std::atomic<ByteCount> read { 0 };
        FileReading reading = read_text_file("/dev/zero", { .bytes_read = &read, .budget = &budget });
        EXPECT_EQ(reading.refusal, ReadRefusal::TooLarge);
        EXPECT_EQ(reading.needed, 0) << "not known";
        EXPECT_EQ(reading.limit, 4 << 20);
        EXPECT_GT(read.load(), 3 << 20);
        EXPECT_LE(read.load(), 4 << 20);
    }
    {
        MemoryBudget budget(2 << 20);
        EXPECT_TRUE(read_text_file(big, { .budget = &budget }).lines);
        FileReading second = read_text_file(big, { .budget = &budget });
        EXPECT_EQ(second.refusal, ReadRefusal::TooLarge);
        EXPECT_LT(second.limit, 1 << 20);
    }
}

TEST_F(LineStoreFiles, AFileOfMoreLinesThanTheLimitIsRefused)
{
    // Given a limit of 3 lines, the fourth line, with or without its line feed, is
    // one too many, read whole at once, in halves, or from a pipe.
    struct Case {
        const char* id;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        { "3.1 three lines", "a\nb\nc\n", true },
        { "3.2 the third without a line feed", "a\nb\nc", true },
        { "3.3 a fourth without a line feed", "a\nb\nc\nd", false },
        { "3.4 a fourth, empty", "a\nb\nc\n\n", false },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        std::string path = write("lines", row.bytes);
        for (ByteCount halves_from : { ByteCount(0), READ_IN_HALVES_FROM }) {
            FileReading reading = read_text_file(path, halves_from, { .line_limit = 3 });
            EXPECT_EQ(bool(reading.lines), row.loads);
            if (row.loads)
                continue;
            EXPECT_EQ(reading.refusal, ReadRefusal::TooManyLines);
            EXPECT_EQ(reading.limit, 3);
        }
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], row.bytes.data(), row.bytes.size()), static_cast<ssize_t>(row.bytes.size()));
        ::close(ends[1]);
        FileReading piped = read_text_file("/dev/fd/" + std::to_string(ends[0]), { .line_limit = 3 });
        ::close(ends[0]);
        EXPECT_EQ(bool(piped.lines), row.loads);
    }
}
