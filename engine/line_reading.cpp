// SPDX-License-Identifier: MIT
// Line reading and equivalence classes.
//
// Invariants:
// (1) After terminate_text a non-empty text ends with a newline, and the
//     TEXT_PADDING bytes after it are inside the buffer: zero, or for held bytes
//     that end with a newline, their '\n' and zeros. Nothing reads them as text.
//     The engine writes only a text it owns; held bytes and file 0's buffer seen
//     by file 1 arrive terminated already.
// (2) The common head ends at a line start in both files and holds the same bytes
//     at the same offsets; an unterminated last line never counts as equal to a
//     terminated one.
// (3) The common tail starts at a line start in both files; the middle lines of
//     both files end with a newline byte in the buffer.
// (4) Two middle lines get the same class exactly when lines_differ says false; classes
//     are numbered from 1 in order of first appearance, file 0's middle first.
// (5) line_starts[hashed_lines] is the end of the last hashed line: tail_start,
//     or the end of the text minus the appended newline.
#include "engine/line_reading.h"

#include "engine/engine.h"
#include "engine/line_reading_internal.h"
#include "engine/parallel.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

namespace engine {

// A regular file is read in pieces of at most this size; a bound keeps each
// read call short without costing anything measurable.
static constexpr ByteCount READ_CHUNK = ByteCount(8) << 20;

// More lines than this in one file cannot be numbered with 32-bit line numbers.
static constexpr ByteCount MAX_LINES = INT32_MAX - 2;

bool is_regular(const InputFile& record)
{
    return S_ISREG(record.status.st_mode);
}

bool looks_binary(const char* bytes, std::int64_t size, bool regular_file)
{
    ByteCount block = std::min<ByteCount>(first_block_size(regular_file), size);
    return block > 0 && std::memchr(bytes, 0, std::size_t(block)) != nullptr;
}

ByteCount block_size(const InputFile& record)
{
    return first_block_size(is_regular(record));
}

// A text buffer takes whatever pages the system gives an ordinary allocation; it asks
// for no huge pages (MADV_HUGEPAGE). A huge page is a whole free 2 MiB block, and where
// the system hands such blocks back to a host while they are free (a virtual machine
// that reports its free memory), a fresh process waits for each on its first touch:
// with huge pages a 1 GB pair read after other work took 3.7 s instead of 2.2 s, and
// was faster (1.7 s) only when run again at once (bench/README.md, "Steady first runs").
void resize_text(RunState& run, InputFile& record, ByteCount capacity)
{
    charge_allocation(run, std::size_t(capacity));
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[std::size_t(capacity)]);
    if (!buffer)
        memory_exhausted();
    if (record.text_size > 0)
        std::memcpy(buffer.get(), record.text, std::size_t(record.text_size));
    record.owned_text = std::move(buffer);
    record.text = record.owned_text.get();
    record.text_capacity = capacity;
}

ByteCount read_some(int descriptor, char* buf, ByteCount size, int& saved_errno)
{
    for (;;) {
        ssize_t count = ::read(descriptor, buf, std::size_t(size));
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        saved_errno = errno;
        return -1;
    }
}

void report_read_failure(InputFile& record, int saved_errno)
{
    report_system_error(record.name, saved_errno);
    record.read_failed = true;
}

BlockContent read_first_block(RunState& run, InputFile& record, bool skip)
{
    record.read_failed = false;
    record.text_size = 0;
    record.appended_newline = false;
    if (record.held.bytes) {
        // The whole text is in memory already; its first block decides as a read
        // block of the same bytes would.
        record.owned_text.reset();
        record.text = record.held.bytes;
        record.text_size = record.held.size;
        record.text_capacity = record.held.size + HELD_TEXT_PADDING;
        bool holds_nul = !skip && looks_binary(record.text, record.text_size, is_regular(record));
        return holds_nul ? BlockContent::HoldsNul : BlockContent::Text;
    }
    if (record.descriptor < 0) {
        resize_text(run, record, 1 + TEXT_PADDING);
        return BlockContent::Text;
    }
    // Room for one full block, an appended newline and the zero padding; the rest
    // of a text file gets its room in read_remaining, so that a binary pair never
    // holds more than a block of each file.
    ByteCount block = block_size(record);
    resize_text(run, record, block + 1 + TEXT_PADDING);
    if (skip)
        return BlockContent::Text;
    int saved_errno = 0;
    ByteCount count = read_some(record.descriptor, record.owned_text.get(), block, saved_errno);
    if (count < 0) {
        report_read_failure(record, saved_errno);
        return BlockContent::Text;
    }
    record.text_size = count;
    bool holds_nul = looks_binary(record.text, count, is_regular(record));
    return holds_nul ? BlockContent::HoldsNul : BlockContent::Text;
}

// Reads a regular file into its buffer, which must already hold status size + 1 +
// TEXT_PADDING bytes, up to its status size or its end. Allocates and reports
// nothing, so it may run beside the other file's read. Returns false with the
// failure's errno in saved_errno.
// May run beside the other file's reading: on a cancel request it stops early,
// without throwing; the caller's checkpoint then ends the run.
static bool read_to_status_size(const RunState& run, InputFile& record, int& saved_errno)
{
    while (record.status.st_size - record.text_size > 0) {
        ByteCount want = std::min(record.status.st_size - record.text_size, READ_CHUNK);
        ByteCount count = read_some(record.descriptor, record.owned_text.get() + record.text_size, want, saved_errno);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        record.text_size += count;
        note_progress(run, count);
        if (cancel_requested(run))
            break;
    }
    return true;
}

// True when the rest of record is a regular file's, read up to its status size:
// the reading that may run on a thread of its own.
static bool reads_to_status_size(const InputFile& record)
{
    return record.descriptor >= 0 && !record.read_failed && is_regular(record)
        && record.text_size <= record.status.st_size;
}

bool read_remaining(RunState& run, InputFile& record)
{
    if (record.held.bytes || record.descriptor < 0)
        return true;
    if (record.read_failed)
        return false;
    int saved_errno = 0;
    // A regular file is read up to the size its status gave, unless the first block
    // already held more: then the status does not measure the file (files under
    // /proc give 0) and stopping there would silently compare a truncated text.
    if (is_regular(record) && record.text_size <= record.status.st_size) {
        if (record.text_capacity < record.status.st_size + 1 + TEXT_PADDING)
            resize_text(run, record, record.status.st_size + 1 + TEXT_PADDING);
        if (!read_to_status_size(run, record, saved_errno)) {
            report_read_failure(record, saved_errno);
            return false;
        }
        checkpoint(run);
        return true;
    }
    // Pipes, terminals and the like have no useful size: read them to their end.
    // So are regular files whose status understated their size.
    for (;;) {
        ByteCount room = record.text_capacity - record.text_size - 1 - TEXT_PADDING;
        if (room < 4096) {
            resize_text(run, record, std::max<ByteCount>(record.text_capacity * 2, 8192 + 1 + TEXT_PADDING));
            continue;
        }
        ByteCount count = read_some(
            record.descriptor, record.owned_text.get() + record.text_size, std::min(room, READ_CHUNK), saved_errno);
        if (count < 0) {
            report_read_failure(record, saved_errno);
            return false;
        }
        if (count == 0)
            return true;
        record.text_size += count;
    }
}

void terminate_text(RunState& run, InputFile& record)
{
    record.appended_newline = false;
    bool unterminated = record.text_size > 0 && record.text[record.text_size - 1] != '\n';
    if (!record.owned_text) {
        // Held bytes, or file 0's buffer, which its own termination has written:
        // the newline and the padding are there already (1).
        assert(record.text_capacity >= record.text_size + 1 + TEXT_PADDING && "text without its padding");
        assert((!unterminated || record.text[record.text_size] == '\n') && "held text without its newline");
    } else {
        if (record.text_capacity < record.text_size + 1 + TEXT_PADDING)
            resize_text(run, record, record.text_size + 1 + TEXT_PADDING);
        char* buffer = record.owned_text.get();
        if (unterminated)
            buffer[record.text_size] = '\n';
        std::memset(buffer + record.text_size + (unterminated ? 1 : 0), 0, std::size_t(TEXT_PADDING));
    }
    if (unterminated) {
        ++record.text_size;
        record.appended_newline = !run.ignore_blank_lines;
    }
}

bool reads_as_one(const InputFile& f0, const InputFile& f1)
{
    return f0.descriptor == f1.descriptor && f0.descriptor != DESCRIPTOR_HELD;
}

static void share_text(InputPair& pair)
{
    InputFile& f0 = pair.file[0];
    InputFile& f1 = pair.file[1];
    f1.owned_text.reset();
    f1.text = f0.text;
    f1.text_capacity = f0.text_capacity;
    f1.text_size = f0.text_size;
    f1.read_failed = f0.read_failed;
}

static std::uint64_t load_word(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

static bool at_line_start(const char* p, const char* text)
{
    return p == text || p[-1] == '\n';
}

// Reads the rest of both files of a pair of distinct descriptors, file 1 on a second
// thread when both are large regular files: their buffers are sized here first, and
// failures are reported afterwards, file 0's first, as reading one after the other
// would. Returns false when a read failed.
static bool read_both_remaining(RunState& run, InputFile& f0, InputFile& f1)
{
    bool together = reads_to_status_size(f0) && reads_to_status_size(f1)
        && f0.status.st_size - f0.text_size >= PARALLEL_BYTES && f1.status.st_size - f1.text_size >= PARALLEL_BYTES;
    if (!together) {
        bool ok = read_remaining(run, f0);
        return read_remaining(run, f1) && ok;
    }
    for (InputFile* f : { &f0, &f1 }) {
        if (f->text_capacity < f->status.st_size + 1 + TEXT_PADDING)
            resize_text(run, *f, f->status.st_size + 1 + TEXT_PADDING);
    }
    int errno0 = 0, errno1 = 0;
    bool ok0 = true, ok1 = true;
    run_side_by_side(
        true, [&] { ok0 = read_to_status_size(run, f0, errno0); }, [&] { ok1 = read_to_status_size(run, f1, errno1); });
    checkpoint(run);
    if (!ok0)
        report_read_failure(f0, errno0);
    if (!ok1)
        report_read_failure(f1, errno1);
    return ok0 && ok1;
}

bool trim_common_ends(RunState& run, InputPair& pair)
{
    InputFile& f0 = pair.file[0];
    InputFile& f1 = pair.file[1];
    bool ok;
    if (!reads_as_one(f0, f1)) {
        ok = read_both_remaining(run, f0, f1);
    } else {
        ok = read_remaining(run, f0);
        share_text(pair);
    }
    if (!ok)
        return false;
    terminate_text(run, f0);
    if (reads_as_one(f0, f1)) {
        // Still one buffer: file 1 keeps its own size, so that its termination
        // notes the newline file 0's stored alike.
        f1.text = f0.text;
        f1.text_capacity = f0.text_capacity;
    }
    terminate_text(run, f1);

    const char* t0 = f0.text;
    const char* t1 = f1.text;
    ByteCount size0 = f0.text_size;
    ByteCount size1 = f1.text_size;
    const char* p0;
    const char* p1;
    if (t0 == t1 && size0 == size1) {
        p0 = t0 + size0;
        p1 = t1 + size1;
    } else {
        // Neither text is written (held bytes never are), so the word loop has a
        // bound rather than a sentinel.
        ByteCount common = std::min(size0, size1);
        ByteCount k = 0;
        while (k + 8 <= common && load_word(t0 + k) == load_word(t1 + k))
            k += 8;
        while (k < common && t0[k] == t1[k])
            ++k;
        p0 = t0 + k;
        p1 = t1 + k;
        bool e0 = p0 > t0 + size0 - (f0.appended_newline ? 1 : 0);
        bool e1 = p1 > t1 + size1 - (f1.appended_newline ? 1 : 0);
        if (e0 != e1) {
            --p0;
            --p1;
        }
    }
    while (p0 != t0 && p0[-1] != '\n') {
        --p0;
        --p1;
    }
    f0.head_limit = p0;
    f1.head_limit = p1;

    // The common tail.
    p0 = t0 + size0;
    p1 = t1 + size1;
    if (f0.appended_newline == f1.appended_newline) {
        const char* stop = f0.head_limit + (size0 < size1 ? 0 : size0 - size1);
        while (p0 != stop && p0[-1] == p1[-1]) {
            --p0;
            --p1;
        }
        // Give back to the middle one whole line more than needed to reach a line
        // start.
        int newlines = at_line_start(p0, t0) && at_line_start(p1, t1) ? 1 : 2;
        const char* end0 = t0 + size0;
        const char* q = p0;
        while (newlines > 0 && q < end0) {
            if (*q++ == '\n')
                --newlines;
        }
        p1 += q - p0;
        p0 = q;
    }
    f0.tail_start = p0;
    f1.tail_start = p1;

    ByteCount head_lines = 0;
    if (f0.head_limit != f0.tail_start || f1.head_limit != f1.tail_start)
        head_lines = count_newlines(t0, f0.head_limit);
    ByteCount middle_newlines[2] = { 0, 0 };
    run_side_by_side(
        f0.tail_start - f0.head_limit >= PARALLEL_BYTES && f1.tail_start - f1.head_limit >= PARALLEL_BYTES,
        [&] { middle_newlines[0] = count_newlines(f0.head_limit, f0.tail_start); },
        [&] { middle_newlines[1] = count_newlines(f1.head_limit, f1.tail_start); });
    for (InputFile* f : { &f0, &f1 }) {
        ByteCount middle_lines = middle_newlines[f == &f1 ? 1 : 0] + 1;
        // Line numbers are 32-bit; a file of more than about two thousand million
        // lines would need far more memory for its line tables than any machine
        // gives, so it is refused as such.
        if (head_lines + middle_lines >= MAX_LINES)
            memory_exhausted();
        f->head_lines = LineIndex(head_lines);
        f->line_origin = 0;
        f->line_capacity = LineIndex(middle_lines);
        std::size_t entries = std::size_t(f->line_capacity) + 1;
        charge_allocation(run, LineStarts::bytes_needed(f->text_size, entries, run.narrow_line_starts_limit));
        f->line_starts.prepare(f->text, f->text_size, entries, run.narrow_line_starts_limit);
    }
    return true;
}

// The newline bytes of word, each as its top bit: exact, since the low seven bits
// of each byte are tested without a carry into the next byte.
static inline std::uint64_t newline_bits(std::uint64_t word)
{
    constexpr std::uint64_t LOWS = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Aull;
    return ~(((x & LOWS) + LOWS) | x | LOWS);
}

ByteCount count_newlines(const char* begin, const char* end)
{
    ByteCount count = 0;
    // The bits are the bytes' top bits: moved to the bottom, one multiply adds them
    // up in the top byte (at most 8, so no carry spoils it), with no popcount
    // instruction needed.
    for (; end - begin >= 8; begin += 8)
        count += ByteCount(((newline_bits(load_word(begin)) >> 7) * 0x0101010101010101ull) >> 56);
    for (; begin < end; ++begin)
        count += *begin == '\n' ? 1 : 0;
    return count;
}

static inline std::uint16_t rotate_hash(std::uint16_t h, unsigned char x)
{
    return std::uint16_t(std::uint16_t((h << 7) | (h >> 9)) + x);
}

static inline std::uint32_t rotate_wide(std::uint32_t w, unsigned char x)
{
    return ((w << 5) | (w >> 27)) + x;
}

static inline std::uint64_t mix_word(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 29);
}

// The line hash over the count lowest bytes of word, in memory order (the engine
// runs on little-endian processors, where the lowest byte comes first).
static inline std::uint16_t hash_word_bytes(std::uint16_t h, std::uint64_t word, int count)
{
    for (int k = 0; k < count; ++k, word >>= 8)
        h = rotate_hash(h, static_cast<unsigned char>(word));
    return h;
}

static inline unsigned char fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// Feeds the bytes of the line at p (up to its newline) through the -b/-w/-i filters
// into both hashes. Returns the position of the newline.
static const char* hash_line(const RunState& run, const char* p, const char* end, LineKey& key)
{
    std::uint16_t h = 0;
    std::uint32_t w = 0;
    const bool fold_case = run.ignore_case;
    if (run.ignore_all_space) {
        for (;; ++p) {
            unsigned char c = *p;
            if (c == '\n')
                break;
            if (character_class[c] == CHAR_BLANK)
                continue;
            if (fold_case)
                c = fold(c);
            h = rotate_hash(h, c);
            w = rotate_wide(w, c);
        }
    } else if (run.ignore_space_change) {
        for (;;) {
            unsigned char c = *p;
            if (c == '\n')
                break;
            if (c == ' ' || c == '\t') {
                while (*p == ' ' || *p == '\t')
                    ++p;
                if (*p == '\n')
                    break;
                h = rotate_hash(h, ' ');
                w = rotate_wide(w, ' ');
                continue;
            }
            if (fold_case)
                c = fold(c);
            h = rotate_hash(h, c);
            w = rotate_wide(w, c);
            ++p;
        }
    } else if (fold_case) {
        for (;; ++p) {
            unsigned char c = *p;
            if (c == '\n')
                break;
            c = fold(c);
            h = rotate_hash(h, c);
            w = rotate_wide(w, c);
        }
    } else {
        // No filter: one pass over whole words finds the newline, mixes the wide
        // part and feeds the 16-bit hash from the word held in a register. A word
        // may run up to 7 bytes past the newline into the next line or the zero
        // padding (1). The newline's lowest matching byte is exact; false matches
        // of the zero-byte test lie only above a true one.
        constexpr std::uint64_t ONES = 0x0101010101010101ull;
        constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
        std::uint64_t mixed = 0x9E3779B97F4A7C15ull;
        const char* q = p;
        const char* newline;
        for (;; q += 8) {
            if (q >= end) {
                newline = end;
                break;
            }
            std::uint64_t word = load_word(q);
            std::uint64_t x = word ^ (ONES * '\n');
            std::uint64_t found = (x - ONES) & ~x & HIGHS;
            if (found == 0) {
                mixed = mix_word(mixed, word);
                h = hash_word_bytes(h, word, 8);
                continue;
            }
            int offset = __builtin_ctzll(found) / 8;
            if (q + offset > end)
                offset = int(end - q);
            if (offset > 0) {
                mixed = mix_word(mixed, word & (~std::uint64_t(0) >> (64 - 8 * offset)));
                h = hash_word_bytes(h, word, offset);
            }
            newline = q + offset;
            break;
        }
        mixed = mix_word(mixed, std::uint64_t(newline - p));
        key.hash = h;
        key.wide = (mixed & ~std::uint64_t(0xFFFF)) | h;
        return newline;
    }
    key.hash = h;
    key.wide = (std::uint64_t(w) << 16) | h;
    return p;
}

std::uint16_t line_hash(const RunState& run, std::string_view line)
{
    // The hash reads whole words; give it the zero padding a text buffer has.
    std::string padded(line);
    padded.append(std::size_t(TEXT_PADDING), '\0');
    LineKey key;
    hash_line(run, padded.data(), padded.data() + line.size(), key);
    return key.hash;
}

bool lines_differ(const RunState& run, const char* a, ByteCount length_a, const char* b, ByteCount length_b)
{
    if (length_a == length_b && std::memcmp(a, b, std::size_t(length_a)) == 0)
        return false;
    if (!run.ignore_case && !run.ignore_space_change && !run.ignore_all_space)
        return true;
    const bool all_space = run.ignore_all_space;
    const bool space_change = run.ignore_space_change && !all_space;
    const bool fold_case = run.ignore_case;
    // Takes the next byte of one line under the filters; p advances past it.
    auto next = [&](const char*& p) -> unsigned char {
        unsigned char c = static_cast<unsigned char>(*p++);
        if (all_space) {
            while (character_class[c] == CHAR_BLANK)
                c = static_cast<unsigned char>(*p++);
        } else if (space_change && (c == ' ' || c == '\t')) {
            while (*p == ' ' || *p == '\t')
                ++p;
            if (*p == '\n') {
                ++p;
                c = '\n';
            } else {
                c = ' ';
            }
        }
        if (fold_case && c >= 'a' && c <= 'z')
            c -= 32;
        return c;
    };
    for (;;) {
        unsigned char ca = next(a);
        unsigned char cb = next(b);
        if (ca != cb)
            return true;
        if (ca == '\n')
            return false;
    }
}

// The bucket counts: the first seven give pairs of up to 3 * 32749 lines about one
// bucket per three lines; the primes near the following powers of two serve larger
// pairs.
static constexpr std::int64_t BUCKET_COUNTS[] = {
    509,
    1021,
    2039,
    4093,
    8191,
    16381,
    32749,
    65521,
    131071,
    262139,
    524287,
    1048573,
    2097143,
    4194301,
    8388593,
    16777213,
    33554393,
    67108859,
    134217689,
    268435399,
    536870909,
    1073741789,
};

void ClassTable::prepare(RunState& run, std::int64_t capacity)
{
    charge_allocation(run, sizeof(ClassEntry) * std::size_t(capacity));
    entries.clear();
    entries.reserve(std::size_t(capacity));
    entries.push_back({}); // entry 0 is never a class
    // Pairs of more than 3 * 32749 lines get about one bucket per line, so that
    // chains stay short without touching the buckets of smaller pairs.
    std::int64_t wanted = capacity <= 3 * 32749 ? capacity / 3 : capacity;
    bucket_count = BUCKET_COUNTS[std::size(BUCKET_COUNTS) - 1];
    for (std::int64_t count : BUCKET_COUNTS) {
        if (count >= wanted) {
            bucket_count = count;
            break;
        }
    }
    charge_allocation(run, sizeof(ClassNumber) * std::size_t(bucket_count));
    buckets.assign(std::size_t(bucket_count), 0);
}

__extension__ typedef unsigned __int128 WideProduct;

// ClassEntry::founder below its file bit.
static constexpr std::uint32_t FOUNDER_INDEX = 0x7FFFFFFF;

// The bucket of a key: its bits mixed, then scaled onto the bucket count.
static inline std::size_t bucket_of(std::uint64_t key, std::uint64_t bucket_count)
{
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return std::size_t((WideProduct(key) * bucket_count) >> 64);
}

// Makes room in line_classes for one key, and then one class, per middle line.
static void reserve_keys(RunState& run, InputFile& record)
{
    std::size_t capacity = std::size_t(record.line_capacity);
    charge_allocation(run, sizeof(ClassNumber) * capacity);
    record.line_classes.clear();
    record.line_classes.reserve(capacity);
}

// The first pass of classify_lines: splits the middle into line_starts (with its
// guard) and hashes every line into line_classes, which hold each line's class_key
// until assign_classes puts its class in its place. Both have their room already
// (from reserve_keys and trim_common_ends), so nothing is allocated and only the
// options of the run state are read: the two files may be hashed side by side.
static void hash_middle_lines(const RunState& run, InputFile& record)
{
    std::vector<ClassNumber>& keys = record.line_classes;
    const char* tail = record.tail_start;
    const char* text_end = record.text + record.text_size;
    const char* measured = record.head_limit; // hashed bytes counted so far
    for (const char* p = record.head_limit; p < tail;) {
        record.line_starts.push_back(p);
        LineKey key;
        p = hash_line(run, p, text_end, key) + 1;
        keys.push_back(ClassNumber(class_key(key.wide)));
        // Beside the other file's hashing: stops early without throwing on a
        // cancel request; the caller's checkpoint ends the run.
        if ((keys.size() & 0xFFFF) == 0) {
            note_progress(run, p - measured);
            measured = p;
            if (cancel_requested(run))
                break;
        }
    }
    const char* guard = tail;
    if (guard == text_end && record.appended_newline)
        --guard;
    record.line_starts.push_back(guard);
}

// The second pass of classify_lines: gives every hashed line its class, in place of
// its key. Knowing the buckets of the lines ahead, it fetches them before it needs
// them.
static void assign_classes(RunState& run, int side, ClassTable& table)
{
    InputFile& record = *table.files[side];
    // Keys ahead of line i are still keys; at i and before, classes.
    ClassNumber* classes = record.line_classes.data();
    auto key_of = [classes](std::size_t i) { return std::uint32_t(classes[i]); };
    const bool check_length = !run.ignore_space_change && !run.ignore_all_space;
    const std::uint64_t bucket_count = std::uint64_t(table.bucket_count);
    const std::size_t n = record.line_classes.size();
    const LineStarts& starts = record.line_starts;
    ClassNumber* buckets = table.buckets.data();
    // How far ahead the buckets, and then the first entries of their chains, are fetched.
    constexpr std::size_t BUCKET_AHEAD = 16;
    constexpr std::size_t ENTRY_AHEAD = 8;
    constexpr std::size_t FOUNDER_AHEAD = 4; // the line start of a head entry that matches
    // The buckets are worked out again where needed rather than kept, which would
    // cost four bytes a line at the run's peak.
    for (std::size_t i = 0; i < n; ++i) {
        if (i + BUCKET_AHEAD < n)
            __builtin_prefetch(&buckets[bucket_of(key_of(i + BUCKET_AHEAD), bucket_count)]);
        if (i + ENTRY_AHEAD < n) {
            ClassNumber ahead = buckets[bucket_of(key_of(i + ENTRY_AHEAD), bucket_count)];
            if (ahead != 0)
                __builtin_prefetch(&table.entries[std::size_t(ahead)]);
        }
        if (i + FOUNDER_AHEAD < n) {
            ClassNumber ahead = buckets[bucket_of(key_of(i + FOUNDER_AHEAD), bucket_count)];
            if (ahead != 0) {
                const ClassEntry& entry = table.entries[std::size_t(ahead)];
                if (entry.key == key_of(i + FOUNDER_AHEAD))
                    table.files[entry.founder >> 31]->line_starts.prefetch(entry.founder & FOUNDER_INDEX);
            }
        }
        // A line's length includes its newline, except an appended one, which the
        // guard entry leaves out (invariant 5).
        const char* start = starts[i];
        ByteCount length = starts[i + 1] - start;
        std::uint32_t key = key_of(i);
        std::size_t bucket = bucket_of(key, bucket_count);
        ClassNumber found = 0;
        for (ClassNumber c = buckets[bucket]; c != 0; c = table.entries[std::size_t(c)].chain_next) {
            const ClassEntry& entry = table.entries[std::size_t(c)];
            if (entry.key != key)
                continue;
            const LineStarts& founder_starts = table.files[entry.founder >> 31]->line_starts;
            std::size_t founder = entry.founder & FOUNDER_INDEX;
            const char* sample = founder_starts[founder];
            ByteCount sample_length = founder_starts[founder + 1] - sample;
            if (check_length && sample_length != length)
                continue;
            if (!lines_differ(run, sample, sample_length, start, length)) {
                found = c;
                break;
            }
        }
        if (found == 0) {
            if (table.entries.size() == table.entries.capacity())
                charge_allocation(run, sizeof(ClassEntry) * table.entries.size());
            found = ClassNumber(table.entries.size());
            table.entries.push_back({ buckets[bucket], key, (std::uint32_t(side) << 31) | std::uint32_t(i) });
            buckets[bucket] = found;
        }
        classes[i] = found;
    }
    record.hashed_lines = LineIndex(n);
    record.recorded_lines = record.hashed_lines;
    record.line_capacity = LineIndex(record.line_classes.capacity());
}

void classify_lines(RunState& run, int side, ClassTable& table)
{
    InputFile& record = *table.files[side];
    reserve_keys(run, record);
    hash_middle_lines(run, record);
    assign_classes(run, side, table);
}

// Classifies both files, file 0's lines first (invariant 4). Two large middles are
// hashed side by side; the classes are then given in order, as one after the other.
static void classify_pair(RunState& run, InputFile& f0, InputFile& f1, ClassTable& table)
{
    if (f0.tail_start - f0.head_limit < PARALLEL_BYTES || f1.tail_start - f1.head_limit < PARALLEL_BYTES) {
        classify_lines(run, 0, table);
        classify_lines(run, 1, table);
        return;
    }
    reserve_keys(run, f0);
    reserve_keys(run, f1);
    run_side_by_side(
        true, [&] { hash_middle_lines(run, f0); }, [&] { hash_middle_lines(run, f1); });
    checkpoint(run);
    assign_classes(run, 0, table);
    assign_classes(run, 1, table);
}

PairLoad load_pair(RunState& run, InputPair& pair)
{
    InputFile& f0 = pair.file[0];
    InputFile& f1 = pair.file[1];
    bool binary = read_first_block(run, f0, false) == BlockContent::HoldsNul;
    if (!reads_as_one(f0, f1))
        binary = read_first_block(run, f1, binary) == BlockContent::HoldsNul || binary;
    else
        share_text(pair);
    if (f0.read_failed || f1.read_failed)
        return PairLoad::ReadFailed;
    if (binary && !run.text_mode)
        return PairLoad::Binary;
    ByteCount unread = 0; // what read_remaining reads of the regular files
    for (const InputFile* f : { &f0, &f1 }) {
        if (f->descriptor >= 0 && is_regular(*f))
            unread += std::max<ByteCount>(f->status.st_size - f->text_size, 0);
        if (reads_as_one(f0, f1))
            break;
    }
    begin_stage(run, RunProgress::Reading, unread);
    if (!trim_common_ends(run, pair))
        return PairLoad::ReadFailed;

    begin_stage(run, RunProgress::Hashing, (f0.tail_start - f0.head_limit) + (f1.tail_start - f1.head_limit));
    ClassTable table;
    table.files[0] = &f0;
    table.files[1] = &f1;
    table.prepare(run, std::int64_t(f0.line_capacity) + f1.line_capacity + 1);
    classify_pair(run, f0, f1, table);
    f0.class_limit = f1.class_limit = ClassNumber(table.entries.size());
    return PairLoad::Text;
}

} // namespace engine
