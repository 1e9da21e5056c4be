// SPDX-License-Identifier: MIT
// Changes in lines: pairing the lines of a difference and comparing the two
// lines of a pair.
//
// Pairing scores two lines by the overlap of their byte-pair sets (a 512-bit set
// of hashed pairs of neighbouring bytes, leading and trailing blanks left out) and
// picks, among the monotone pairings, the one with the largest sum of scores.
// Lines scoring under PAIR_THRESHOLD are never paired; two blank lines score just
// the threshold, so they pair only where no better pair is lost. Differences with
// more than PAIRING_CELLS line pairs are walked instead, looking LOOK_AHEAD lines
// ahead on each side.
//
// Comparing a pair:
//  (1) The common start and the common end are found byte by byte, then moved to
//      token boundaries: never inside a UTF-8 character, never between a character
//      and its zero-width marks, never inside a word. Everything outside the part
//      between them (the middle) is unchanged.
//  (2) The middles are split into tokens (a run of word characters; one blank; one
//      other character; each with its marks) and compared by a shortest-edit
//      search, stopped at EDIT_LIMIT edits or WORK_LIMIT steps. When it stops, or
//      the middles together are longer than MIDDLE_LIMIT, the whole middles are
//      the changes.
//  (3) Changes separated by less than MERGE_GAP unchanged bytes are shown as one,
//      unless either holds only blanks.
//  (4) When the unchanged bytes are less than SIMILAR_ENOUGH of the two lines and
//      not every change is blank, the lines are given whole. Middles that were not
//      compared are given as they are: how much of them is alike is not known.
//  (5) A run of word characters longer than LONG_WORD bytes (a hex dump, a line of
//      encoded data) is no word: each of its characters is a token, so (1) leaves
//      the common ends inside it and one changed character stays one character,
//      however long the run. Whether a run is long is found by looking at most
//      LONG_WORD bytes past each end of the part at hand, so neither the alignment
//      nor the splitting ever walks a whole run.
#include "view/text/line_changes.h"

#include "view/text/char_kinds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

namespace view {

namespace {

// ---- Pairing -------------------------------------------------------------------

constexpr int SCORE_SCALE = 1024; // a score is similarity times this: 0 .. SCORE_SCALE
constexpr int PAIR_THRESHOLD = 256; // lines scoring less than a quarter are not paired
constexpr std::size_t SIGNATURE_BYTES = 4096; // bytes of a line that its signature reads
constexpr std::int64_t PAIRING_CELLS = 1 << 16; // largest left x right lines paired optimally
constexpr std::int32_t LOOK_AHEAD = 16; // lines the cheaper walk looks ahead on each side

struct Signature {
    std::array<std::uint64_t, 8> bits {}; // the set of hashed byte pairs
    bool blank = true; // the line holds only blanks
};

Signature signature_of(std::string_view line)
{
    Signature signature;
    std::size_t first = 0, end = line.size();
    while (first < end && is_blank_byte(static_cast<unsigned char>(line[first])))
        ++first;
    while (end > first && is_blank_byte(static_cast<unsigned char>(line[end - 1])))
        --end;
    if (first == end)
        return signature;
    signature.blank = false;
    end = std::min(end, first + SIGNATURE_BYTES);
    // Pairs with a start and an end marker, so that a one-byte line has a set too.
    unsigned previous = 256;
    for (std::size_t i = first; i <= end; ++i) {
        unsigned current = i < end ? static_cast<unsigned char>(line[i]) : 257;
        std::uint64_t hash = (std::uint64_t(previous) * 263 + current) * 0x9E3779B97F4A7C15ULL;
        unsigned bucket = static_cast<unsigned>(hash >> 55); // 0 .. 511
        signature.bits[bucket / 64] |= std::uint64_t(1) << (bucket % 64);
        previous = current;
    }
    return signature;
}

int similarity(const Signature& a, const Signature& b)
{
    // Blank lines show no change inside; they pair only where nothing better does.
    if (a.blank || b.blank)
        return a.blank == b.blank ? PAIR_THRESHOLD : 0;
    int common = 0, either = 0;
    for (std::size_t i = 0; i < a.bits.size(); ++i) {
        common += std::popcount(a.bits[i] & b.bits[i]);
        either += std::popcount(a.bits[i] | b.bits[i]);
    }
    return common * SCORE_SCALE / either;
}

std::vector<Signature> signatures_of(std::span<const std::string_view> lines)
{
    std::vector<Signature> signatures;
    signatures.reserve(lines.size());
    for (auto line : lines)
        signatures.push_back(signature_of(line));
    return signatures;
}

// The monotone pairing with the largest sum of scores, by a table of the best sums
// of every pair of suffixes; among equal sums it pairs early lines early.
std::vector<LinePair> pair_optimally(const std::vector<Signature>& left, const std::vector<Signature>& right)
{
    auto m = static_cast<std::int32_t>(left.size()), n = static_cast<std::int32_t>(right.size());
    auto width = static_cast<std::size_t>(n) + 1;
    std::vector<std::uint16_t> score(static_cast<std::size_t>(m) * width);
    std::vector<std::int32_t> best((static_cast<std::size_t>(m) + 1) * width, 0);
    auto at = [&](std::int32_t i, std::int32_t j) {
        return static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j);
    };
    for (std::int32_t i = m - 1; i >= 0; --i) {
        for (std::int32_t j = n - 1; j >= 0; --j) {
            int s = similarity(left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(j)]);
            score[at(i, j)] = static_cast<std::uint16_t>(s);
            std::int32_t value = std::max(best[at(i + 1, j)], best[at(i, j + 1)]);
            if (s >= PAIR_THRESHOLD)
                value = std::max(value, s + best[at(i + 1, j + 1)]);
            best[at(i, j)] = value;
        }
    }
    std::vector<LinePair> pairs;
    std::int32_t i = 0, j = 0;
    while (i < m && j < n) {
        int s = score[at(i, j)];
        if (s >= PAIR_THRESHOLD && s + best[at(i + 1, j + 1)] == best[at(i, j)]) {
            pairs.push_back({ i++, j++ });
            continue;
        }
        bool skip_left_keeps = best[at(i + 1, j)] == best[at(i, j)];
        bool skip_right_keeps = best[at(i, j + 1)] == best[at(i, j)];
        // Between two equal choices, pass over a line of the side with more lines left.
        if (skip_left_keeps && (!skip_right_keeps || m - i >= n - j))
            ++i;
        else
            ++j;
    }
    return pairs;
}

// The cheaper walk for large differences: pair the two current lines when similar,
// otherwise jump to the most similar line within LOOK_AHEAD on either side.
std::vector<LinePair> pair_by_walk(const std::vector<Signature>& left, const std::vector<Signature>& right)
{
    auto m = static_cast<std::int32_t>(left.size()), n = static_cast<std::int32_t>(right.size());
    auto score = [&](std::int32_t i, std::int32_t j) {
        return similarity(left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(j)]);
    };
    std::vector<LinePair> pairs;
    std::int32_t i = 0, j = 0;
    while (i < m && j < n) {
        if (score(i, j) >= PAIR_THRESHOLD) {
            pairs.push_back({ i++, j++ });
            continue;
        }
        int best = PAIR_THRESHOLD - 1;
        std::int32_t best_i = i + 1, best_j = j + 1; // no similar line near: both unpaired
        for (std::int32_t d = 1; d <= LOOK_AHEAD; ++d) {
            if (j + d < n && score(i, j + d) > best) {
                best = score(i, j + d);
                best_i = i, best_j = j + d;
            }
            if (i + d < m && score(i + d, j) > best) {
                best = score(i + d, j);
                best_i = i + d, best_j = j;
            }
        }
        i = best_i, j = best_j;
    }
    return pairs;
}

// ---- Comparing a pair ----------------------------------------------------------

// Most bytes of the two middles together compared token by token (2): with about
// one token for every two or three bytes the search can still slide over them all
// within WORK_LIMIT, and splitting them costs about as much as the search.
constexpr ByteCount MIDDLE_LIMIT = 8 * 1024;
constexpr std::int32_t EDIT_LIMIT = 120; // most token edits the search looks for (2)
constexpr std::int64_t WORK_LIMIT = 10000; // most steps the search takes (2): about 40 microseconds
constexpr ByteCount MERGE_GAP = 2; // (3)
constexpr double SIMILAR_ENOUGH = 0.5; // (4)
constexpr ByteCount LONG_WORD = 64; // (5): a SHA-256 in hex is still one word

ByteCount size_of(std::string_view text)
{
    return static_cast<ByteCount>(text.size());
}

// Whether offset falls between two characters as decode_char reads the text.
bool is_char_boundary(std::string_view text, ByteCount offset)
{
    if (offset <= 0 || offset >= size_of(text))
        return true;
    ByteCount start = previous_char_start(text, offset);
    return start + decode_char(text, start).length == offset;
}

ByteCount common_prefix(std::string_view a, std::string_view b)
{
    std::size_t limit = std::min(a.size(), b.size()), i = 0;
    for (; i + 8 <= limit; i += 8) {
        if (std::memcmp(a.data() + i, b.data() + i, 8) != 0)
            break;
    }
    while (i < limit && a[i] == b[i])
        ++i;
    return static_cast<ByteCount>(i);
}

ByteCount common_suffix(std::string_view a, std::string_view b, ByteCount limit)
{
    const char* a_end = a.data() + a.size();
    const char* b_end = b.data() + b.size();
    ByteCount n = 0;
    for (; n + 8 <= limit; n += 8) {
        if (std::memcmp(a_end - n - 8, b_end - n - 8, 8) != 0)
            break;
    }
    while (n < limit && a_end[-n - 1] == b_end[-n - 1])
        ++n;
    return n;
}

// Bytes of word characters (with their marks) just before offset, counted up to
// a little past LONG_WORD (5).
ByteCount word_bytes_before(std::string_view text, ByteCount offset)
{
    ByteCount at = offset, run_start = offset;
    while (at > 0 && offset - at <= LONG_WORD) {
        at = previous_char_start(text, at);
        CharKind kind = kind_at(text, at);
        if (kind == CharKind::Word)
            run_start = at;
        else if (kind != CharKind::Mark)
            break; // marks count only once a word character carries them
    }
    return offset - run_start;
}

// Bytes of word characters and marks from offset on, counted up to a little past
// LONG_WORD (5).
ByteCount word_bytes_after(std::string_view text, ByteCount offset)
{
    ByteCount at = offset;
    while (at < size_of(text) && at - offset <= LONG_WORD) {
        auto c = decode_char(text, at);
        CharKind kind = kind_of(c);
        if (kind != CharKind::Word && kind != CharKind::Mark)
            break;
        at += c.length;
    }
    return at - offset;
}

// Whether the word characters from first to end, with those that touch them on
// either side, are more than LONG_WORD bytes (5).
bool is_long_word(std::string_view text, ByteCount first, ByteCount end)
{
    if (end - first > LONG_WORD)
        return true;
    return word_bytes_before(text, first) + (end - first) + word_bytes_after(text, end) > LONG_WORD;
}

// Moves the end of the common start back to a token boundary (1).
ByteCount align_prefix(std::string_view a, std::string_view b, ByteCount prefix)
{
    while (prefix > 0) {
        if (!is_char_boundary(a, prefix) || !is_char_boundary(b, prefix)) {
            prefix = std::min(previous_char_start(a, prefix), previous_char_start(b, prefix));
            continue;
        }
        bool a_more = prefix < size_of(a), b_more = prefix < size_of(b);
        CharKind a_next = a_more ? kind_at(a, prefix) : CharKind::Other;
        CharKind b_next = b_more ? kind_at(b, prefix) : CharKind::Other;
        if (a_next == CharKind::Mark || b_next == CharKind::Mark) {
            prefix = previous_char_start(a, prefix);
            continue;
        }
        bool word_before = kind_at(a, previous_char_start(a, prefix)) == CharKind::Word;
        if (word_before && (a_next == CharKind::Word || b_next == CharKind::Word)) {
            if (is_long_word(a, prefix, prefix) || is_long_word(b, prefix, prefix))
                return prefix; // inside a long run: every character is a token (5)
            prefix = previous_char_start(a, prefix);
            continue;
        }
        return prefix;
    }
    return 0;
}

// Moves the start of the common end forward to a token boundary (1).
ByteCount align_suffix(std::string_view a, std::string_view b, ByteCount suffix)
{
    while (suffix > 0) {
        ByteCount a_start = size_of(a) - suffix, b_start = size_of(b) - suffix;
        // A character that begins before the common end and reaches into it.
        ByteCount reach = 0;
        for (auto [text, start] : { std::pair { a, a_start }, std::pair { b, b_start } }) {
            if (start == 0)
                continue;
            ByteCount before = previous_char_start(text, start);
            reach = std::max(reach, before + decode_char(text, before).length - start);
        }
        if (reach > 0) {
            suffix -= reach;
            continue;
        }
        auto first = decode_char(a, a_start);
        CharKind kind = kind_of(first);
        bool word_before = (a_start > 0 && kind_at(a, previous_char_start(a, a_start)) == CharKind::Word)
            || (b_start > 0 && kind_at(b, previous_char_start(b, b_start)) == CharKind::Word);
        if (kind == CharKind::Word && word_before
            && (is_long_word(a, a_start, a_start) || is_long_word(b, b_start, b_start)))
            return suffix; // inside a long run: every character is a token (5)
        if (kind == CharKind::Mark || (kind == CharKind::Word && word_before)) {
            suffix -= first.length;
            continue;
        }
        return suffix;
    }
    return 0;
}

struct Token {
    ByteCount offset; // in the line
    ByteCount length;
    std::uint64_t hash; // of the token's bytes
    bool blank; // a blank character, with any marks
};

// The kind and length of the character at offset; ASCII without a decode.
struct KindAndLength {
    CharKind kind;
    ByteCount length;
};

inline KindAndLength char_at(std::string_view line, ByteCount offset)
{
    static constexpr auto ascii_kinds = [] {
        std::array<CharKind, 128> kinds {};
        for (unsigned byte = 0; byte < 128; ++byte)
            kinds[byte] = kind_of({ char32_t(byte), 1 });
        return kinds;
    }();
    auto byte = static_cast<unsigned char>(line[static_cast<std::size_t>(offset)]);
    if (byte < 0x80)
        return { ascii_kinds[byte], 1 };
    auto decoded = decode_char(line, offset);
    return { kind_of(decoded), decoded.length };
}

Token token_of(std::string_view line, ByteCount first, ByteCount end, bool blank)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (ByteCount i = first; i < end; ++i)
        hash = (hash ^ static_cast<unsigned char>(line[static_cast<std::size_t>(i)])) * 0x100000001B3ULL;
    return { first, end - first, hash, blank };
}

// The characters of a long run of word characters, each with its marks, one token
// each (5).
void add_characters(std::string_view line, ByteCount first, ByteCount end, std::vector<Token>& tokens)
{
    for (ByteCount at = first; at < end;) {
        ByteCount next = at + char_at(line, at).length;
        while (next < end && char_at(line, next).kind == CharKind::Mark)
            next += char_at(line, next).length;
        tokens.push_back(token_of(line, at, next, false));
        at = next;
    }
}

std::vector<Token> tokens_of(std::string_view line, ByteCount begin, ByteCount end)
{
    std::vector<Token> tokens;
    tokens.reserve(static_cast<std::size_t>(end - begin) / 2 + 1);
    ByteCount at = begin;
    while (at < end) {
        auto first = char_at(line, at);
        ByteCount next = at + first.length;
        while (next < end) {
            auto c = char_at(line, next);
            if (c.kind != CharKind::Mark && !(first.kind == CharKind::Word && c.kind == CharKind::Word))
                break;
            next += c.length;
        }
        // Inside the part a run ends at a character of another kind; only a run at
        // its edges may go on outside it.
        bool at_edge = at == begin || next == end;
        if (first.kind == CharKind::Word && (at_edge ? is_long_word(line, at, next) : next - at > LONG_WORD))
            add_characters(line, at, next, tokens);
        else
            tokens.push_back(token_of(line, at, next, first.kind == CharKind::Blank));
        at = next;
    }
    return tokens;
}

// A set of token hashes in 4096 bits. A hash reported absent is absent; one
// reported present may not be (then a token merely stays in the search).
class HashSet {
public:
    explicit HashSet(const std::vector<Token>& tokens)
    {
        for (auto& token : tokens)
            m_bits[bit(token.hash) / 64] |= std::uint64_t(1) << (bit(token.hash) % 64);
    }
    bool may_hold(std::uint64_t hash) const { return (m_bits[bit(hash) / 64] >> (bit(hash) % 64)) & 1; }

private:
    static unsigned bit(std::uint64_t hash) { return static_cast<unsigned>((hash ^ (hash >> 31)) & 4095); }
    std::array<std::uint64_t, 64> m_bits {};
};

// Marks the tokens of a and b that a shortest edit script deletes or inserts (2).
// Returns false when the search passes its limits; the marks are then of no use.
bool mark_changed_tokens(std::string_view a_line, const std::vector<Token>& a, std::string_view b_line,
    const std::vector<Token>& b, std::vector<char>& a_changed, std::vector<char>& b_changed)
{
    // A token that occurs nowhere on the other side is an edit in every script:
    // marked at once and left out, it shortens the search and not its result.
    a_changed.assign(a.size(), 1);
    b_changed.assign(b.size(), 1);
    std::vector<std::int32_t> a_kept, b_kept; // indexes of the tokens searched
    std::vector<std::uint64_t> a_hashes, b_hashes; // their hashes, side by side for the slides
    HashSet in_a(a), in_b(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (in_b.may_hold(a[i].hash))
            a_kept.push_back(static_cast<std::int32_t>(i)), a_hashes.push_back(a[i].hash);
    }
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (in_a.may_hold(b[j].hash))
            b_kept.push_back(static_cast<std::int32_t>(j)), b_hashes.push_back(b[j].hash);
    }
    auto n = static_cast<std::int32_t>(a_kept.size()), m = static_cast<std::int32_t>(b_kept.size());
    auto equal = [&](std::int32_t x, std::int32_t y) {
        if (a_hashes[static_cast<std::size_t>(x)] != b_hashes[static_cast<std::size_t>(y)])
            return false;
        auto& s = a[static_cast<std::size_t>(a_kept[static_cast<std::size_t>(x)])];
        auto& t = b[static_cast<std::size_t>(b_kept[static_cast<std::size_t>(y)])];
        return s.length == t.length
            && std::memcmp(a_line.data() + s.offset, b_line.data() + t.offset, static_cast<std::size_t>(s.length)) == 0;
    };
    std::int32_t max_edits = std::min(n + m, EDIT_LIMIT);
    std::vector<std::int32_t> v(2 * static_cast<std::size_t>(max_edits) + 3, 0);
    auto at = [&](std::int32_t k) -> std::int32_t& { return v[static_cast<std::size_t>(k + max_edits + 1)]; };
    // trace[d][k + d]: the furthest x on diagonal k after d edits. One small vector
    // per d: a single large one would be fresh pages from the system on every call.
    std::vector<std::vector<std::int32_t>> trace;
    std::int64_t work = 0;
    for (std::int32_t d = 0; d <= max_edits; ++d) {
        bool reached = false;
        for (std::int32_t k = -d; k <= d; k += 2) {
            std::int32_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            std::int32_t y = x - k;
            while (x < n && y < m && equal(x, y))
                ++x, ++y, ++work;
            at(k) = x;
            if (x >= n && y >= m) {
                reached = true;
                break;
            }
        }
        trace.emplace_back(v.begin() + (max_edits + 1 - d), v.begin() + (max_edits + 2 + d));
        if (reached)
            break;
        work += d + 1;
        if (d == max_edits || work > WORK_LIMIT)
            return false;
    }
    // Walking back from the end: every step off a diagonal is an edit; the tokens
    // met on diagonals are the unchanged ones.
    for (auto x : a_kept)
        a_changed[static_cast<std::size_t>(x)] = 0;
    for (auto y : b_kept)
        b_changed[static_cast<std::size_t>(y)] = 0;
    std::int32_t x = n, y = m;
    for (auto d = static_cast<std::int32_t>(trace.size()) - 1; d > 0; --d) {
        auto& previous = trace[static_cast<std::size_t>(d - 1)];
        auto before = [&](std::int32_t k) { return previous[static_cast<std::size_t>(k + d - 1)]; };
        std::int32_t k = x - y;
        bool down = k == -d || (k != d && before(k - 1) < before(k + 1));
        std::int32_t previous_k = down ? k + 1 : k - 1;
        std::int32_t previous_x = before(previous_k);
        std::int32_t previous_y = previous_x - previous_k;
        if (down)
            b_changed[static_cast<std::size_t>(b_kept[static_cast<std::size_t>(previous_y)])] = 1;
        else
            a_changed[static_cast<std::size_t>(a_kept[static_cast<std::size_t>(previous_x)])] = 1;
        x = previous_x, y = previous_y;
    }
    return true;
}

// One change: bytes left_first .. left_end of the left line stand where the right
// line has right_first .. right_end (either may be empty).
struct Hunk {
    ByteCount left_first, left_end;
    ByteCount right_first, right_end;
    bool blank; // every changed token is blank
};

// The changes between the unchanged tokens, merged by (3); adds the unchanged
// tokens' bytes to unchanged. Unchanged tokens pair up in order on the two sides.
std::vector<Hunk> hunks_of(const std::vector<Token>& left, const std::vector<char>& left_changed, ByteCount left_end,
    const std::vector<Token>& right, const std::vector<char>& right_changed, ByteCount right_end, ByteCount& unchanged)
{
    std::vector<Hunk> hunks;
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        if (i < left.size() && j < right.size() && !left_changed[i] && !right_changed[j]) {
            unchanged += left[i].length;
            ++i, ++j;
            continue;
        }
        Hunk hunk { i < left.size() ? left[i].offset : left_end, 0, j < right.size() ? right[j].offset : right_end, 0,
            true };
        hunk.left_end = hunk.left_first;
        hunk.right_end = hunk.right_first;
        for (; i < left.size() && left_changed[i]; ++i) {
            hunk.left_end = left[i].offset + left[i].length;
            hunk.blank = hunk.blank && left[i].blank;
        }
        for (; j < right.size() && right_changed[j]; ++j) {
            hunk.right_end = right[j].offset + right[j].length;
            hunk.blank = hunk.blank && right[j].blank;
        }
        assert((hunk.left_end > hunk.left_first || hunk.right_end > hunk.right_first)
            && "unchanged tokens left over on one side only");
        bool mergeable = !hunks.empty() && !hunks.back().blank && !hunk.blank
            && hunk.left_first - hunks.back().left_end < MERGE_GAP;
        if (mergeable) {
            hunks.back().left_end = hunk.left_end;
            hunks.back().right_end = hunk.right_end;
        } else {
            hunks.push_back(hunk);
        }
    }
    return hunks;
}

LineChanges whole_lines(std::string_view left, std::string_view right)
{
    LineChanges changes;
    changes.whole_lines = true;
    if (!left.empty())
        changes.left.push_back({ 0, size_of(left) });
    if (!right.empty())
        changes.right.push_back({ 0, size_of(right) });
    return changes;
}

bool all_blank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return is_blank_byte(static_cast<unsigned char>(c)); });
}

} // namespace

std::vector<LinePair> pair_lines(std::span<const std::string_view> left, std::span<const std::string_view> right)
{
    if (left.empty() || right.empty())
        return {};
    auto left_signatures = signatures_of(left);
    auto right_signatures = signatures_of(right);
    if (static_cast<std::int64_t>(left.size()) * static_cast<std::int64_t>(right.size()) <= PAIRING_CELLS)
        return pair_optimally(left_signatures, right_signatures);
    return pair_by_walk(left_signatures, right_signatures);
}

LineChanges changes_in_pair(std::string_view left, std::string_view right)
{
    if (left == right)
        return {};
    if (left.empty() || right.empty())
        return whole_lines(left, right);
    ByteCount prefix = common_prefix(left, right);
    ByteCount suffix = common_suffix(left, right, std::min(size_of(left), size_of(right)) - prefix);
    prefix = align_prefix(left, right, prefix);
    suffix = align_suffix(left, right, suffix);
    ByteCount left_end = size_of(left) - suffix, right_end = size_of(right) - suffix;

    std::vector<Hunk> hunks;
    ByteCount unchanged = prefix + suffix;
    std::vector<Token> left_tokens, right_tokens;
    std::vector<char> left_changed, right_changed;
    bool compared = false;
    if ((left_end - prefix) + (right_end - prefix) <= MIDDLE_LIMIT) {
        left_tokens = tokens_of(left, prefix, left_end);
        right_tokens = tokens_of(right, prefix, right_end);
        compared = mark_changed_tokens(left, left_tokens, right, right_tokens, left_changed, right_changed);
    }
    if (!compared) {
        auto left_middle = left.substr(static_cast<std::size_t>(prefix), static_cast<std::size_t>(left_end - prefix));
        auto right_middle
            = right.substr(static_cast<std::size_t>(prefix), static_cast<std::size_t>(right_end - prefix));
        hunks.push_back({ prefix, left_end, prefix, right_end, all_blank(left_middle) && all_blank(right_middle) });
    } else {
        hunks = hunks_of(left_tokens, left_changed, left_end, right_tokens, right_changed, right_end, unchanged);
    }

    bool only_blanks = std::all_of(hunks.begin(), hunks.end(), [](const Hunk& hunk) { return hunk.blank; });
    double share = 2.0 * static_cast<double>(unchanged) / static_cast<double>(size_of(left) + size_of(right));
    if (compared && !only_blanks && share < SIMILAR_ENOUGH)
        return whole_lines(left, right);
    LineChanges changes;
    changes.whole_lines = !compared && prefix == 0 && suffix == 0;
    for (auto& hunk : hunks) {
        if (hunk.left_end > hunk.left_first)
            changes.left.push_back({ hunk.left_first, hunk.left_end - hunk.left_first });
        if (hunk.right_end > hunk.right_first)
            changes.right.push_back({ hunk.right_first, hunk.right_end - hunk.right_first });
    }
    return changes;
}

} // namespace view
