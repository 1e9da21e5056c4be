// SPDX-License-Identifier: MIT
// Find patterns: compiling literal text and regular expressions, and the matches of
// one line.
//
// Invariants:
//  (1) A pattern with a compiled form has a non-empty text; every other pattern
//      finds nothing.
//  (2) A regular expression is compiled with REG_EXTENDED and REG_NEWLINE and run
//      with REG_STARTEND, under the C locale: matching is by bytes, the same on
//      every machine, and the library's reasons are its English ones. REG_NEWLINE
//      keeps `.` and negated lists off line feeds and lets ^ and $ match beside
//      them, so that many lines searched at once match as each line alone would.
//  (3) A literal is searched by its bytes without the regular expression engine:
//      16 bytes at a time for its first and last byte, then the bytes between.
//  (4) A match begins and ends between characters, as decode_char reads the line:
//      one that the byte-wise matcher begins or ends inside a character (`.`
//      matches one byte of "é") is widened to the whole characters it touches, so
//      no character is marked twice nor stepped to twice.
#include "view/find/find_pattern.h"

#include "view/find/find_pattern_internal.h"
#include "view/text/char_kinds.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace view {

namespace {

constexpr unsigned char lower_ascii(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}
constexpr bool is_ascii_letter(unsigned char byte)
{
    return lower_ascii(byte) >= 'a' && lower_ascii(byte) <= 'z';
}

constexpr auto LOWER = [] {
    std::array<unsigned char, 256> table {};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = lower_ascii(static_cast<unsigned char>(byte));
    return table;
}();

// Whether the m bytes at text equal the needle's (folded when fold is set).
bool equal_bytes(const unsigned char* text, const unsigned char* needle, std::size_t m, bool fold)
{
    if (!fold)
        return std::memcmp(text, needle, m) == 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (LOWER[text[i]] != needle[i])
            return false;
    }
    return true;
}

// The leftmost place at or after from where needle stands in text, or -1 (3).
ByteCount find_literal(std::string_view text, ByteCount from, std::string_view needle, bool fold)
{
    auto size = static_cast<ByteCount>(text.size());
    auto m = static_cast<ByteCount>(needle.size());
    if (m == 0 || from < 0 || size - from < m)
        return -1;
    auto data = reinterpret_cast<const unsigned char*>(text.data());
    auto wanted = reinterpret_cast<const unsigned char*>(needle.data());
    unsigned char first = wanted[0], last = wanted[m - 1];
    ByteCount at = from;
#if defined(__SSE2__)
    // A letter's two cases differ only in bit 0x20: with it set on both sides, one
    // comparison finds either.
    bool fold_first = fold && is_ascii_letter(first), fold_last = fold && is_ascii_letter(last);
    const __m128i first_bytes = _mm_set1_epi8(static_cast<char>(first));
    const __m128i last_bytes = _mm_set1_epi8(static_cast<char>(last));
    const __m128i first_fold = _mm_set1_epi8(fold_first ? 0x20 : 0);
    const __m128i last_fold = _mm_set1_epi8(fold_last ? 0x20 : 0);
    for (; at + m - 1 + 16 <= size; at += 16) {
        __m128i starts = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), first_fold);
        __m128i ends = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + m - 1)), last_fold);
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first_bytes), _mm_cmpeq_epi8(ends, last_bytes))));
        while (hits != 0) {
            ByteCount candidate = at + __builtin_ctz(hits);
            if (equal_bytes(data + candidate, wanted, static_cast<std::size_t>(m), fold))
                return candidate;
            hits &= hits - 1;
        }
    }
#endif
    for (; at + m <= size; ++at) {
        if ((fold ? LOWER[data[at]] : data[at]) == first
            && equal_bytes(data + at, wanted, static_cast<std::size_t>(m), fold))
            return at;
    }
    return -1;
}

// Runs the calls of its scope under the C locale (2); the thread's locale is put
// back at its end.
class CLocaleScope {
public:
    explicit CLocaleScope(locale_t c_locale)
        : m_previous(c_locale ? ::uselocale(c_locale) : nullptr)
    {
    }
    ~CLocaleScope()
    {
        if (m_previous)
            ::uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous; // null: nothing was changed
};

// The kind of the character before offset (a character boundary above 0), marks
// passed over to the character they belong to; Other for marks at the line's start
// or a run of more than MAX_MARKS of them.
constexpr int MAX_MARKS = 32;

CharKind base_kind_before(std::string_view text, ByteCount offset)
{
    ByteCount at = offset;
    for (int marks = 0; at > 0 && marks <= MAX_MARKS; ++marks) {
        at = previous_char_start(text, at);
        CharKind kind = kind_at(text, at);
        if (kind != CharKind::Mark)
            return kind;
    }
    return CharKind::Other;
}

bool is_char_boundary(std::string_view text, ByteCount offset)
{
    if (offset <= 0 || offset >= static_cast<ByteCount>(text.size()))
        return true;
    ByteCount start = previous_char_start(text, offset);
    return start + decode_char(text, start).length == offset;
}

// Passes the bracket expression that starts at at (its '['); the offset after its
// ']', or npos when it does not end.
std::size_t skip_bracket(std::string_view pattern, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < pattern.size() && pattern[i] == '^')
        ++i;
    if (i < pattern.size() && pattern[i] == ']')
        ++i; // a ']' first is one of the listed characters
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == ']')
            return i + 1;
        if (c == '[' && i + 1 < pattern.size()
            && (pattern[i + 1] == ':' || pattern[i + 1] == '.' || pattern[i + 1] == '=')) {
            char close[] = { pattern[i + 1], ']', 0 };
            std::size_t end = pattern.find(close, i + 2);
            if (end == std::string_view::npos)
                return std::string_view::npos;
            i = end + 2;
            continue;
        }
        ++i;
    }
    return std::string_view::npos;
}

// The characters that a backslash makes plain in an extended expression; after
// any other character it is an operator of the library's (\w, \b, \1, ...).
bool is_escaped_plain(char c)
{
    return std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos;
}

// How seldom a run of bytes is likely to stand in a line of text or source: the
// sum over its bytes, the most frequent ones counting 1 and the rest 3, so that of
// two runs the one that filters more lines is searched first.
int rarity(std::string_view run)
{
    static constexpr std::string_view frequent = " etaoinsrhldcumfpgwybvETAOINS,.;:()=_-0123456789\t";
    int score = 0;
    for (char c : run)
        score += frequent.find(c) == std::string_view::npos ? 3 : 1;
    return score;
}

// The rarest run (rarity, then length) of plain characters every match of pattern
// (an expression with no alternation at its top) holds; empty when it is not sure
// of one.
std::string required_literal(std::string_view pattern)
{
    std::string best, run;
    auto end_run = [&] {
        int score = rarity(run), best_score = rarity(best);
        if (score > best_score || (score == best_score && run.size() > best.size()))
            best = run;
        run.clear();
    };
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        std::size_t atom_end = i + 1;
        bool plain = false;
        char plain_char = c;
        switch (c) {
        case '|':
        case ')': return {}; // an alternation at the top, or a ')' read as a character: not sure
        case '(': {
            // Passed whole: what a group needs is not looked into.
            int depth = 0;
            std::size_t j = i;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == '\\') {
                    ++j;
                } else if (pattern[j] == '[') {
                    j = skip_bracket(pattern, j);
                    if (j == std::string_view::npos)
                        return {};
                    --j;
                } else if (pattern[j] == '(') {
                    ++depth;
                } else if (pattern[j] == ')' && --depth == 0) {
                    break;
                }
            }
            if (j >= pattern.size())
                return {};
            atom_end = j + 1;
            break;
        }
        case '[':
            atom_end = skip_bracket(pattern, i);
            if (atom_end == std::string_view::npos)
                return {};
            break;
        case '\\':
            if (i + 1 >= pattern.size())
                return {};
            atom_end = i + 2;
            plain = is_escaped_plain(pattern[i + 1]);
            plain_char = pattern[i + 1];
            break;
        case '.':
        case '^':
        case '$': break;
        case '*':
        case '+':
        case '?':
        case '{': return {}; // a repeat of nothing, read in some way the library chooses: not sure
        default: plain = c != '\r' && c != '\n'; break;
        }
        // A repeat after the atom: with '+' it is still needed once, and the run ends
        // after it; with '*', '?' or a count it may be missing.
        std::size_t next = atom_end;
        char repeat = next < pattern.size() ? pattern[next] : 0;
        if (repeat == '{') {
            std::size_t close = pattern.find('}', next);
            if (close == std::string_view::npos)
                return {};
            next = close + 1;
        } else if (repeat == '*' || repeat == '+' || repeat == '?') {
            ++next;
        }
        // A repeat of a repeat ("a+*") is read as the library chooses: not sure.
        if (next != atom_end && next < pattern.size()
            && std::string_view("*+?{").find(pattern[next]) != std::string_view::npos)
            return {};
        if (plain && (repeat == '+' || next == atom_end))
            run += plain_char;
        if (!plain || next != atom_end)
            end_run();
        i = next;
    }
    end_run();
    return best;
}

// The alternatives at the top of pattern; none when a parenthesis is unmatched.
std::vector<std::string_view> top_alternatives(std::string_view pattern)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (c == '[') {
            i = skip_bracket(pattern, i);
            if (i == std::string_view::npos)
                return {};
            --i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return {};
        } else if (c == '|' && depth == 0) {
            parts.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(pattern.substr(start));
    return parts;
}

} // namespace

std::vector<std::string> required_literals(std::string_view pattern)
{
    std::vector<std::string> runs;
    for (auto part : top_alternatives(pattern)) {
        runs.push_back(required_literal(part));
        if (runs.back().empty())
            return {};
    }
    return runs;
}

bool is_word_edge(std::string_view text, ByteCount offset)
{
    auto size = static_cast<ByteCount>(text.size());
    if (offset <= 0 || offset >= size)
        return true;
    if (!is_char_boundary(text, offset))
        return false;
    CharKind next = kind_at(text, offset);
    if (next == CharKind::Mark)
        return false;
    return !(next == CharKind::Word && base_kind_before(text, offset) == CharKind::Word);
}

FindPattern::Compiled::~Compiled()
{
    if (regex_compiled)
        ::regfree(&regex);
    if (c_locale)
        ::freelocale(c_locale);
}

std::optional<FoundBytes> FindPattern::Compiled::leftmost_required(
    std::string_view text, ByteCount from, std::size_t which) const
{
    const std::string& run = required[which];
    ByteCount at = find_literal(text, from, run, fold_case);
    if (at < 0)
        return std::nullopt;
    return FoundBytes { at, at + static_cast<ByteCount>(run.size()) };
}

std::optional<FoundBytes> FindPattern::Compiled::leftmost(std::string_view text, ByteCount from) const
{
    if (!regular_expression)
        return leftmost_required(text, from, 0);
    // The matcher takes int offsets (2).
    ByteCount size = std::min<ByteCount>(static_cast<ByteCount>(text.size()), INT_MAX);
    if (from > size)
        return std::nullopt;
    regmatch_t match[1];
    match[0].rm_so = static_cast<regoff_t>(from);
    match[0].rm_eo = static_cast<regoff_t>(size);
    const char* data = text.data() ? text.data() : "";
    CLocaleScope scope(c_locale);
    if (::regexec(&regex, data, 1, match, REG_STARTEND) != 0)
        return std::nullopt;
    return FoundBytes { match[0].rm_so, match[0].rm_eo };
}

bool searchable_across_lines(const FindPattern::Compiled& compiled)
{
    return compiled.regular_expression || compiled.required[0].find_first_of("\r\n") == std::string::npos;
}

FindPattern::FindPattern() = default;
FindPattern::~FindPattern() = default;
FindPattern::FindPattern(FindPattern&&) noexcept = default;
FindPattern& FindPattern::operator=(FindPattern&&) noexcept = default;

FindPattern::FindPattern(std::string_view text, FindOptions options)
    : m_text(text)
    , m_options(options)
{
    if (text.empty())
        return; // (1)
    auto compiled = std::make_unique<Compiled>();
    compiled->regular_expression = options.regular_expression;
    compiled->fold_case = !options.match_case;
    compiled->required = options.regular_expression ? required_literals(m_text) : std::vector<std::string> { m_text };
    for (auto& run : compiled->required) {
        if (compiled->fold_case)
            std::transform(run.begin(), run.end(), run.begin(),
                [](char byte) { return static_cast<char>(LOWER[static_cast<unsigned char>(byte)]); });
    }
    if (!options.regular_expression) {
        m_compiled = std::move(compiled);
        return;
    }
    compiled->c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    CLocaleScope scope(compiled->c_locale);
    // The compiler reads a zero-terminated text: a zero byte in the pattern would
    // end it early, so such a pattern is refused by the same rule as any other.
    int flags = REG_EXTENDED | REG_NEWLINE | (options.match_case ? 0 : REG_ICASE);
    int code = m_text.find('\0') == std::string::npos ? ::regcomp(&compiled->regex, m_text.c_str(), flags) : REG_BADPAT;
    if (code != 0) {
        char reason[256];
        ::regerror(code, &compiled->regex, reason, sizeof reason);
        m_error = std::string("Not a valid regular expression: ") + reason;
        return;
    }
    compiled->regex_compiled = true;
    m_compiled = std::move(compiled);
}

bool FindPattern::can_match() const
{
    return m_compiled != nullptr;
}

std::vector<MatchSpan> FindPattern::matches_in_line(std::string_view line) const
{
    std::vector<MatchSpan> matches;
    add_matches(line, matches);
    return matches;
}

void FindPattern::add_matches(std::string_view line, std::vector<MatchSpan>& matches) const
{
    if (!m_compiled)
        return;
    auto size = static_cast<ByteCount>(line.size());
    for (ByteCount at = 0; at <= size;) {
        auto found = m_compiled->leftmost(line, at);
        if (!found)
            return;
        ByteCount first = found->first, end = found->end;
        // (4): a match that splits a character is widened to whole characters.
        if (first < size && !is_char_boundary(line, first))
            first = previous_char_start(line, first);
        if (end < size && !is_char_boundary(line, end)) {
            ByteCount start = previous_char_start(line, end);
            end = std::max(first, start + decode_char(line, start).length);
        }
        if (m_options.whole_word && !(is_word_edge(line, first) && is_word_edge(line, end))) {
            at = found->first + 1;
            continue;
        }
        matches.push_back({ first, end - first });
        if (end > first)
            at = end;
        else
            at = first < size ? first + decode_char(line, first).length : size + 1;
    }
}

} // namespace view
