// SPDX-License-Identifier: MIT
// Line stores: a file read straight into one buffer and split as it arrives, the
// line index beside it, and the few lines whose text is not a slice of the bytes.
//
// Invariants:
//  (1) FileBytes holds the file's bytes, then a line feed and zero bytes up to
//      FILE_BYTES_PADDING; nothing writes it once a store holds it.
//  (2) starts holds line_count() + 1 offsets into the bytes, rising: line i is
//      bytes [starts[i], starts[i + 1] - 1), the byte at starts[i + 1] - 1 being its
//      line feed (the padding's for a last line without one).
//  (3) A line of the file whose bytes hold a carriage return anywhere but last has
//      its text without carriage returns in the stripped table, by rising line
//      number; every other line's text is its bytes without a last carriage return.
//      A store made from_lines keeps every line holding a carriage return there
//      as given, marked as having none, so that no line's text loses a byte.
//  (4) Offsets are 32 bits wide while they fit, else all of them 64 (LineStarts).
#include "view/text/line_store.h"

#include "view/text/line_store_internal.h"
#include "view/text/memory_budget.h"
#include "view/text/text_columns.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <poll.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace view {

namespace {

constexpr char CARRIAGE_RETURN = 13;
constexpr std::uint8_t CR_AT_END = 1; // StrippedLine::carriage_returns: one stood last
constexpr std::uint8_t CR_INSIDE = 2; // one stood before another byte of the line

// realloc with the failure thrown, as the allocation of a container would.
void* reallocate(void* data, std::size_t bytes)
{
    void* moved = std::realloc(data, bytes);
    if (!moved)
        throw std::bad_alloc();
    return moved;
}

// An array of plain numbers grown by realloc, which moves a large block's pages
// instead of copying them, so that growing never holds two copies of the index.
template <typename T> class GrowingArray {
public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    ~GrowingArray() { std::free(m_data); }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    T operator[](std::size_t index) const { return m_data[index]; }
    void reserve(std::size_t count)
    {
        if (count <= m_capacity)
            return;
        m_data = static_cast<T*>(reallocate(m_data, count * sizeof(T)));
        m_capacity = count;
    }
    void push_back(T value)
    {
        if (m_size == m_capacity)
            reserve(std::max<std::size_t>(1024, m_capacity * 2));
        m_data[m_size++] = value;
    }
    void release()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }
    void shrink_to_fit()
    {
        if (m_size == m_capacity || m_size == 0)
            return;
        m_data = static_cast<T*>(reallocate(m_data, m_size * sizeof(T)));
        m_capacity = m_size;
    }

private:
    T* m_data = nullptr; // malloc'd, m_capacity entries
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Where each line starts (2), in 32 bits while the offsets fit (4).
class LineStarts {
public:
    explicit LineStarts(ByteCount narrow_limit)
        : m_narrow_limit(narrow_limit)
    {
    }

    std::size_t size() const { return m_wide ? m_wide_starts.size() : m_narrow_starts.size(); }
    /// Bytes the entries have room for.
    ByteCount reserved_bytes() const
    {
        return static_cast<ByteCount>(
            m_narrow_starts.capacity() * sizeof(std::uint32_t) + m_wide_starts.capacity() * sizeof(std::uint64_t));
    }
    ByteCount operator[](std::size_t index) const
    {
        return m_wide ? static_cast<ByteCount>(m_wide_starts[index]) : static_cast<ByteCount>(m_narrow_starts[index]);
    }
    void reserve(std::size_t count)
    {
        if (m_wide)
            m_wide_starts.reserve(count);
        else
            m_narrow_starts.reserve(count);
    }
    void push_back(ByteCount start)
    {
        if (!m_wide && start > m_narrow_limit)
            widen();
        if (m_wide)
            m_wide_starts.push_back(static_cast<std::uint64_t>(start));
        else
            m_narrow_starts.push_back(static_cast<std::uint32_t>(start));
    }
    void shrink_to_fit()
    {
        m_narrow_starts.shrink_to_fit();
        m_wide_starts.shrink_to_fit();
    }

private:
    void widen()
    {
        m_wide_starts.reserve(m_narrow_starts.size() * 2 + 1024);
        for (std::size_t i = 0; i < m_narrow_starts.size(); ++i)
            m_wide_starts.push_back(m_narrow_starts[i]);
        m_narrow_starts.release();
        m_wide = true;
    }

    ByteCount m_narrow_limit; // the largest offset a narrow entry holds
    bool m_wide = false;
    GrowingArray<std::uint32_t> m_narrow_starts;
    GrowingArray<std::uint64_t> m_wide_starts;
};

// A line whose text is not a slice of the bytes (3).
struct StrippedLine {
    LineNumber line; // 0-based
    std::uint8_t carriage_returns; // CR_AT_END and CR_INSIDE bits
    ByteCount offset; // of its text in LoadedText::stripped_text
    ByteCount length;
};

// What one line's bytes hold, up to its line feed.
struct LineScan {
    ByteCount feed = 0; // offset of the line feed that ends the line
    ByteCount carriage_returns = 0; // how many stood before it
    bool special = false; // a zero byte, a tab or a byte above 0x7F stood before it
};

// Scans from at to the first line feed, adding what it meets to what scan already
// counts of the line's bytes before at; a line feed must come before the buffer's
// end, and 15 readable bytes must follow it (1).
LineScan scan_line(const char* bytes, ByteCount at, LineScan scan)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8(CARRIAGE_RETURN);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i zero = _mm_setzero_si128();
    unsigned special = scan.special ? 1 : 0;
    for (ByteCount block = at;; block += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block));
        auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)));
        auto returns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, carriage_return)));
        // The sign bit marks the bytes above 0x7F.
        auto specials = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, tab)))));
        unsigned before = feeds != 0 ? (feeds & (0u - feeds)) - 1 : 0xFFFFu;
        if ((returns & before) != 0)
            scan.carriage_returns += __builtin_popcount(returns & before);
        special |= specials & before;
        if (feeds != 0) {
            scan.feed = block + __builtin_ctz(feeds);
            scan.special = special != 0;
            return scan;
        }
    }
#else
    for (ByteCount i = at;; ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            scan.feed = i;
            return scan;
        }
        scan.carriage_returns += byte == CARRIAGE_RETURN;
        scan.special = scan.special || byte == 0 || byte == '\t' || byte > 0x7F;
    }
#endif
}

std::string_view up_to_zero_byte(std::string_view text)
{
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

} // namespace

struct LoadedText {
    explicit LoadedText(ByteCount narrow_limit)
        : starts(narrow_limit)
    {
    }

    // The stripped table's entry of line, or null (3).
    const StrippedLine* stripped_line(LineNumber line) const
    {
        if (stripped.empty())
            return nullptr;
        auto found = std::lower_bound(stripped.begin(), stripped.end(), line,
            [](const StrippedLine& entry, LineNumber wanted) { return entry.line < wanted; });
        return found != stripped.end() && found->line == line ? &*found : nullptr;
    }
    // Line index's bytes up to its line feed (2), a last carriage return included.
    std::string_view line_bytes(LineNumber index) const
    {
        auto at = static_cast<std::size_t>(index);
        ByteCount begin = starts[at];
        return std::string_view(bytes.data() + begin, static_cast<std::size_t>(starts[at + 1] - 1 - begin));
    }

    FileBytes bytes;
    LineStarts starts;
    std::vector<StrippedLine> stripped; // by rising line (3)
    std::string stripped_text; // the stripped lines' texts, one after the other
    std::optional<LineEnd> line_end; // detect_line_end of the bytes; none from_lines
    std::int64_t widest = 0; // columns of the widest shown text
};

FileBytes::~FileBytes()
{
    std::free(m_data);
}

// Builds a LoadedText: the bytes appended into one growing buffer (read straight
// into it), each line split as soon as its line feed has arrived.
class TextReader {
public:
    explicit TextReader(ByteCount narrow_limit = std::numeric_limits<std::uint32_t>::max())
        : m_text(std::make_shared<LoadedText>(narrow_limit))
    {
        reserve(0);
    }

    /// Room for at least capacity bytes in all, padding not counted.
    void reserve(ByteCount capacity)
    {
        if (m_text->bytes.m_data && capacity <= m_capacity)
            return;
        auto bytes = static_cast<std::size_t>(capacity + FILE_BYTES_PADDING);
        m_text->bytes.m_data = static_cast<char*>(reallocate(m_text->bytes.m_data, bytes));
        m_capacity = capacity;
        m_text->starts.reserve(starts_for(capacity));
        pad();
    }
    /// Where the next bytes go, and how many fit there.
    char* free_space() { return m_text->bytes.m_data + m_text->bytes.m_size; }
    ByteCount free_size() const { return m_capacity - m_text->bytes.m_size; }
    ByteCount capacity() const { return m_capacity; }
    /// The capacity that makes room for more bytes than the capacity holds.
    ByteCount grown_capacity() const { return std::max<ByteCount>(m_capacity * 2, 64 << 10); }
    /// The bytes a reader holds once reserve(capacity) has made room for them,
    /// before its lines need more index than it reserves.
    static ByteCount held_for(ByteCount capacity)
    {
        return capacity + FILE_BYTES_PADDING + static_cast<ByteCount>(starts_for(capacity) * sizeof(std::uint32_t));
    }
    /// The largest capacity whose held_for is at most held bytes; 0 when none is.
    static ByteCount capacity_within(ByteCount held)
    {
        constexpr auto entry = static_cast<ByteCount>(sizeof(std::uint32_t));
        ByteCount capacity = std::max<ByteCount>(held - FILE_BYTES_PADDING - entry, 0) * 64 / (64 + entry);
        while (capacity > 0 && held_for(capacity) > held)
            --capacity;
        return capacity;
    }
    /// The bytes the reader holds now: the text with its padding, the index and the
    /// stripped lines, each as much as it has room for.
    ByteCount held_bytes() const
    {
        const LoadedText& text = *m_text;
        return m_capacity + FILE_BYTES_PADDING + text.starts.reserved_bytes()
            + static_cast<ByteCount>(text.stripped.capacity() * sizeof(StrippedLine) + text.stripped_text.capacity());
    }
    /// The lines the bytes so far hold: with finish's last line, the store's line count.
    std::size_t lines() const { return m_text->starts.size() + (m_at < m_text->bytes.m_size ? 1 : 0); }
    /// Takes count bytes written at free_space() and splits the lines they end.
    void added(ByteCount count)
    {
        assert(count <= free_size() && "bytes written past the buffer");
        m_text->bytes.m_size += count;
        pad();
        split(false);
    }

    /// One line of a store made from_lines, kept exactly as given (3).
    void add_line_as_given(std::string_view line)
    {
        ByteCount start = m_text->bytes.m_size;
        while (free_size() < static_cast<ByteCount>(line.size()) + 1)
            reserve(grown_capacity());
        std::memcpy(free_space(), line.data(), line.size());
        m_text->bytes.m_size += static_cast<ByteCount>(line.size());
        *free_space() = '\n';
        m_text->bytes.m_size += 1;
        pad();
        m_text->starts.push_back(start);
        if (line.find(CARRIAGE_RETURN) != std::string_view::npos)
            keep_stripped(line, 0);
        m_text->widest = std::max(m_text->widest, line_width(line));
        m_at = m_text->bytes.m_size;
    }

    /// The store of the bytes so far, every line split; from_lines keeps no line end.
    LineStore finish(bool lines_as_given = false)
    {
        if (!lines_as_given)
            split(true);
        m_text->starts.push_back(m_at);
        m_text->starts.shrink_to_fit();
        if (m_capacity > m_text->bytes.m_size) {
            m_text->bytes.m_data = static_cast<char*>(
                reallocate(m_text->bytes.m_data, static_cast<std::size_t>(m_text->bytes.m_size + FILE_BYTES_PADDING)));
            m_capacity = m_text->bytes.m_size;
        }
        if (!lines_as_given)
            m_text->line_end = m_line_ends.line_end();
        m_text->stripped.shrink_to_fit();
        m_text->stripped_text.shrink_to_fit();
        return LineStore(std::move(m_text));
    }

private:
    // About one start in 64 bytes: the pair of source files holds one in 48.
    static std::size_t starts_for(ByteCount capacity) { return static_cast<std::size_t>(capacity / 64 + 1); }

    // The padding after the bytes so far (1): where a split stops while more may come.
    void pad()
    {
        char* end = free_space();
        end[0] = '\n';
        std::memset(end + 1, 0, FILE_BYTES_PADDING - 1);
    }

    // Splits the lines from m_at that a line feed of the bytes ends; at the end,
    // also a last line without one (the padding's line feed ends it).
    void split(bool at_end)
    {
        LoadedText& text = *m_text;
        const char* bytes = text.bytes.m_data;
        ByteCount size = text.bytes.m_size;
        while (m_at < size) {
            LineScan scan = scan_line(bytes, std::max(m_at, m_scanned), m_scanned > m_at ? m_unended : LineScan {});
            bool own_feed = scan.feed < size;
            if (!own_feed && !at_end) {
                // Its line feed has not been read yet. The scan goes on from here
                // later: a line that spans many reads is still scanned once.
                m_unended = scan;
                m_scanned = size;
                return;
            }
            text.starts.push_back(m_at);
            ByteCount length = scan.feed - m_at;
            std::string_view line(bytes + m_at, static_cast<std::size_t>(length));
            bool cr_last = length > 0 && line.back() == CARRIAGE_RETURN;
            if (own_feed)
                m_line_ends.add(cr_last);
            // The width of the line as drawn: its bytes without its line end.
            std::int64_t width = length - cr_last;
            bool inner_returns = scan.carriage_returns > (cr_last ? 1 : 0);
            if (inner_returns)
                keep_stripped(line, CR_INSIDE | (cr_last ? CR_AT_END : 0));
            if (inner_returns || scan.special)
                width = line_width(line.substr(0, line.size() - cr_last));
            text.widest = std::max(text.widest, width);
            m_at = scan.feed + 1;
        }
    }

    // Puts the line being added into the stripped table: without its carriage
    // returns when bits says where they stood, else as given (3).
    std::string_view keep_stripped(std::string_view line, std::uint8_t bits)
    {
        LoadedText& text = *m_text;
        auto offset = static_cast<ByteCount>(text.stripped_text.size());
        if (bits == 0) {
            text.stripped_text.append(line);
        } else {
            for (char byte : line)
                if (byte != CARRIAGE_RETURN)
                    text.stripped_text.push_back(byte);
        }
        auto length = static_cast<ByteCount>(text.stripped_text.size()) - offset;
        text.stripped.push_back({ static_cast<LineNumber>(text.starts.size() - 1), bits, offset, length });
        return std::string_view(text.stripped_text).substr(static_cast<std::size_t>(offset));
    }

    std::shared_ptr<LoadedText> m_text;
    ByteCount m_capacity = 0; // bytes the buffer holds before its padding
    ByteCount m_at = 0; // where the next line to split starts
    ByteCount m_scanned = 0; // above m_at: how far that line has been scanned
    LineScan m_unended; // what the line from m_at held up to m_scanned
    LineEndCount m_line_ends; // the line feeds split so far (detect_line_end)
};

LineStore::LineStore()
    : LineStore(TextReader().finish())
{
}

LineStore::LineStore(std::shared_ptr<const LoadedText> text)
    : m_text(std::move(text))
{
}

LineStore LineStore::from_file_bytes(std::string_view bytes)
{
    return split_file_bytes(bytes, std::numeric_limits<std::uint32_t>::max());
}

LineStore split_file_bytes(std::string_view bytes, ByteCount narrow_limit)
{
    TextReader reader(narrow_limit);
    auto size = static_cast<ByteCount>(bytes.size());
    reader.reserve(size);
    std::memcpy(reader.free_space(), bytes.data(), bytes.size());
    reader.added(size);
    return reader.finish();
}

LineStore LineStore::from_lines(const std::vector<std::string>& lines)
{
    TextReader reader;
    for (auto& line : lines)
        reader.add_line_as_given(line);
    return reader.finish(true);
}

LineNumber LineStore::line_count() const
{
    return static_cast<LineNumber>(m_text->starts.size() - 1);
}

std::string_view LineStore::line(LineNumber index) const
{
    assert(index >= 0 && index < line_count() && "line index outside the store");
    const LoadedText& text = *m_text;
    if (const StrippedLine* stripped = text.stripped_line(index))
        return std::string_view(text.stripped_text)
            .substr(static_cast<std::size_t>(stripped->offset), static_cast<std::size_t>(stripped->length));
    std::string_view bytes = text.line_bytes(index);
    if (!bytes.empty() && bytes.back() == CARRIAGE_RETURN)
        bytes.remove_suffix(1);
    return bytes;
}

std::string_view LineStore::raw_line(LineNumber index) const
{
    assert(index >= 0 && index < line_count() && "line index outside the store");
    const LoadedText& text = *m_text;
    auto at = static_cast<std::size_t>(index);
    ByteCount begin = text.starts[at];
    // A last line without a line feed ends at the padding's line feed (2).
    ByteCount end = std::min(text.starts[at + 1], text.bytes.size());
    return std::string_view(text.bytes.data() + begin, static_cast<std::size_t>(end - begin));
}

std::string_view LineStore::shown_text(LineNumber index) const
{
    return up_to_zero_byte(line(index));
}

std::string_view LineStore::drawn_text(LineNumber index) const
{
    std::string_view raw = raw_line(index);
    if (!raw.empty() && raw.back() == '\n')
        raw.remove_suffix(1);
    if (!raw.empty() && raw.back() == CARRIAGE_RETURN && carriage_returns(index).at_end)
        raw.remove_suffix(1);
    return raw;
}

LineCarriageReturns LineStore::carriage_returns(LineNumber index) const
{
    assert(index >= 0 && index < line_count() && "line index outside the store");
    const LoadedText& text = *m_text;
    if (const StrippedLine* stripped = text.stripped_line(index))
        return { (stripped->carriage_returns & CR_AT_END) != 0, (stripped->carriage_returns & CR_INSIDE) != 0 };
    std::string_view bytes = text.line_bytes(index);
    return { !bytes.empty() && bytes.back() == CARRIAGE_RETURN, false };
}

LineNumber LineStore::next_line_held_apart(LineNumber from) const
{
    const LoadedText& text = *m_text;
    auto found = std::lower_bound(text.stripped.begin(), text.stripped.end(), from,
        [](const StrippedLine& entry, LineNumber wanted) { return entry.line < wanted; });
    return found == text.stripped.end() ? line_count() : found->line;
}

std::optional<LineEnd> LineStore::line_end() const
{
    return m_text->line_end;
}

std::int64_t LineStore::widest_line() const
{
    return m_text->widest;
}

std::shared_ptr<const FileBytes> LineStore::bytes() const
{
    return std::shared_ptr<const FileBytes>(m_text, &m_text->bytes);
}

namespace {

constexpr ByteCount READ_CHUNK = 1 << 20; // bytes a read asks for: a megabyte stays in the cache
constexpr int POLL_MS = 20; // how long a wait for a pipe's bytes goes before it looks at the cancel request

bool cancel_requested(const ReadControl& control)
{
    return control.cancel_request && control.cancel_request->load(std::memory_order_relaxed);
}

void note_read(const ReadControl& control, ByteCount count)
{
    if (control.bytes_read)
        control.bytes_read->fetch_add(count, std::memory_order_relaxed);
}

// Reads count bytes from offset on into bytes: how many came before the file's
// end (or a cancel request), or -1 with errno set on an error.
ByteCount read_at(int descriptor, char* bytes, ByteCount count, ByteCount offset, const ReadControl& control)
{
    ByteCount done = 0;
    while (done < count && !cancel_requested(control)) {
        auto got = ::pread(
            descriptor, bytes + done, static_cast<std::size_t>(std::min(count - done, READ_CHUNK)), offset + done);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += got;
        note_read(control, got);
    }
    return done;
}

// Waits until a descriptor that is no regular file (a pipe, a device) has bytes or
// its end to give, or an error to tell; false when the cancel request came first.
bool wait_readable(int descriptor, const ReadControl& control)
{
    for (;;) {
        if (cancel_requested(control))
            return false;
        struct pollfd entry {
            descriptor, POLLIN, 0
        };
        int ready = ::poll(&entry, 1, control.cancel_request ? POLL_MS : -1);
        // The read that follows tells what the descriptor had: bytes, the end, an error.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true;
    }
}

enum class HalvesRead {
    Whole, // all size bytes are in the reader, split; the file's offset is at size
    NotWhole, // the file ended early, or no thread: nothing is in the reader
    Failed, // a read failed: error says why
    Cancelled, // the cancel request came
};

// Reads the first size bytes of a regular file into the empty reader in two halves
// at once, the second on a thread of its own: the copy from the page cache and the
// first touch of the buffer's pages are most of a large file's load, and take half
// as long on two cores.
HalvesRead read_in_halves(int descriptor, TextReader& reader, ByteCount size, int& error, const ReadControl& control)
{
    char* bytes = reader.free_space();
    ByteCount half = size / 2;
    ByteCount second = 0;
    int second_error = 0;
    std::thread other;
    try {
        other = std::thread([&] {
            second = read_at(descriptor, bytes + half, size - half, half, control);
            second_error = errno;
        });
    } catch (const std::system_error&) {
        return HalvesRead::NotWhole;
    }
    ByteCount first = read_at(descriptor, bytes, half, 0, control);
    int first_error = errno;
    other.join();
    if (first < 0 || second < 0) {
        error = first < 0 ? first_error : second_error;
        return HalvesRead::Failed;
    }
    if (cancel_requested(control))
        return HalvesRead::Cancelled;
    if (first < half || second < size - half) {
        // What was read counts again when it is read again.
        note_read(control, -(first + second));
        return HalvesRead::NotWhole;
    }
    if (::lseek(descriptor, size, SEEK_SET) < 0) {
        error = errno;
        return HalvesRead::Failed;
    }
    reader.added(size);
    return HalvesRead::Whole;
}

// The part of a budget a reading has taken: what it holds, taken before the text
// grows into it (its size is known then) and after the index has (it grows as the
// lines are split).
class BudgetShare {
public:
    explicit BudgetShare(MemoryBudget& budget)
        : m_budget(budget)
    {
    }
    /// Takes what holding held bytes needs beyond what is taken; false when the
    /// budget has not got it.
    bool cover(ByteCount held)
    {
        if (held <= m_taken)
            return true;
        if (!m_budget.take(held - m_taken))
            return false;
        m_taken = held;
        return true;
    }
    /// What this reading could hold at most: its share and what is left.
    ByteCount most() const { return m_taken + m_budget.left(); }

private:
    MemoryBudget& m_budget;
    ByteCount m_taken = 0;
};

FileReading failed(int error)
{
    return { std::nullopt, error };
}

FileReading refused(ReadRefusal refusal, ByteCount needed = 0, ByteCount limit = 0)
{
    return { std::nullopt, 0, refusal, needed, limit };
}

// Makes room for the bytes a pipe or a growing file brings next: the reader's
// capacity doubles, or grows by what the budget has left; false when nothing is left.
bool grow_within(TextReader& reader, BudgetShare& share)
{
    ByteCount capacity = reader.grown_capacity();
    if (!share.cover(TextReader::held_for(capacity))) {
        // What the reader holds beyond the text and its reserved index stays held.
        ByteCount beside = reader.held_bytes() - TextReader::held_for(reader.capacity());
        capacity = TextReader::capacity_within(share.most() - std::max<ByteCount>(beside, 0));
        if (capacity <= reader.capacity() || !share.cover(TextReader::held_for(capacity)))
            return false;
    }
    reader.reserve(capacity);
    return true;
}

} // namespace

FileReading read_text_file(const std::string& path, const ReadControl& control)
{
    return read_text_file(path, READ_IN_HALVES_FROM, control);
}

FileReading read_text_file(const std::string& path, ByteCount halves_from, const ReadControl& control)
{
    // A FIFO without a writer would hold open() until one came, where no cancel
    // reaches it: it is opened without waiting, and read once poll says so.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return failed(errno);
    // Closes the file on every way out, running out of memory included.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };
    try {
        struct stat status { };
        if (::fstat(descriptor, &status) != 0)
            return failed(errno);
        if (S_ISDIR(status.st_mode))
            return failed(EISDIR);
        // Reads wait as they always did; the poll before each one keeps them short.
        int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0)
            return failed(errno);
        std::optional<MemoryBudget> own_budget;
        BudgetShare share(control.budget ? *control.budget : own_budget.emplace());
        TextReader reader;
        auto size = static_cast<ByteCount>(status.st_size);
        bool regular = S_ISREG(status.st_mode);
        auto too_large = [&](ByteCount needed) { return refused(ReadRefusal::TooLarge, needed, share.most()); };
        if (regular) {
            // One byte more than the size, so that the read that finds the end of a
            // regular file does not have to grow the buffer first.
            if (!share.cover(TextReader::held_for(size + 1)))
                return too_large(TextReader::held_for(size + 1));
            reader.reserve(size + 1);
            int error = 0;
            if (size >= std::max<ByteCount>(halves_from, 2)) {
                switch (read_in_halves(descriptor, reader, size, error, control)) {
                case HalvesRead::Whole:
                case HalvesRead::NotWhole: break;
                case HalvesRead::Failed: return failed(error);
                case HalvesRead::Cancelled: return refused(ReadRefusal::Cancelled);
                }
            }
        }
        // The rest (all of a smaller file, a pipe, what a file grew by), split while
        // the bytes just read are still in the cache.
        for (;;) {
            if (cancel_requested(control) || (!regular && !wait_readable(descriptor, control)))
                return refused(ReadRefusal::Cancelled);
            // How much an input without a size needs is not known.
            if (reader.free_size() == 0 && !grow_within(reader, share))
                return too_large(0);
            auto count = ::read(
                descriptor, reader.free_space(), static_cast<std::size_t>(std::min(reader.free_size(), READ_CHUNK)));
            if (count == 0)
                break;
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return failed(errno);
            }
            reader.added(count);
            note_read(control, count);
            if (reader.lines() > static_cast<std::size_t>(control.line_limit))
                return refused(ReadRefusal::TooManyLines, static_cast<ByteCount>(reader.lines()), control.line_limit);
            if (!share.cover(reader.held_bytes()))
                return too_large(reader.held_bytes());
        }
        // The last line, and the lines of a file read in halves, are counted here.
        if (reader.lines() > static_cast<std::size_t>(control.line_limit))
            return refused(ReadRefusal::TooManyLines, static_cast<ByteCount>(reader.lines()), control.line_limit);
        if (!share.cover(reader.held_bytes()))
            return too_large(reader.held_bytes());
        return { reader.finish(), 0 };
    } catch (const std::bad_alloc&) {
        return failed(0);
    }
}

Column max_line_width(const LineStore& lines)
{
    return lines.widest_line();
}

} // namespace view
