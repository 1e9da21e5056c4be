// SPDX-License-Identifier: MIT
// Find: patterns against single lines (a table of texts and options), the steps in
// reading order across both panes with their wrap, the marks of painted rows, the
// worker, and the steps against a plain search on random pairs.
#include "view/find/find.h"

#include "view/comparison/row_mapping.h"
#include "view/find/find_internal.h"
#include "view/find/find_pattern_internal.h"
#include "view/find/find_run.h"
#include "view_fixture.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <tuple>

using namespace view;

namespace {

using namespace std::string_literals;

std::string describe(const std::vector<MatchSpan>& spans)
{
    std::string text;
    for (auto& span : spans)
        text += (text.empty() ? "" : " ") + std::to_string(span.offset) + "+" + std::to_string(span.length);
    return text;
}

std::string describe(const FindResult& result)
{
    switch (result.outcome) {
    case FindOutcome::NotFound: return "none";
    case FindOutcome::Cancelled: return "cancelled";
    case FindOutcome::Found: break;
    }
    auto& match = result.match;
    return std::string(match.pane == Pane::Left ? "L" : "R") + " row " + std::to_string(match.row) + " line "
        + std::to_string(match.line) + " at " + std::to_string(match.bytes.offset) + "+"
        + std::to_string(match.bytes.length) + (result.wrapped ? " wrapped" : "");
}

constexpr FindOptions LITERAL {};
constexpr FindOptions CASE { .match_case = true };
constexpr FindOptions WORD { .whole_word = true };
constexpr FindOptions REGEX { .regular_expression = true };
constexpr FindOptions REGEX_CASE { .match_case = true, .regular_expression = true };
constexpr FindOptions REGEX_WORD { .whole_word = true, .regular_expression = true };

// A file's lines as loaded from its bytes, so that the searches read the bytes.
LineStore store_of(std::string_view bytes)
{
    return LineStore::from_file_bytes(bytes);
}

void load_bytes(FileRecord& record, std::string_view bytes)
{
    record.lines = store_of(bytes);
    record.line_count = record.lines->line_count();
}

FindResult step(const Comparison& comparison, std::string_view text, FindOptions options, FindPoint from,
    Direction direction = Direction::Next)
{
    return find_step(FindText::of(comparison), FindPattern(text, options), from, direction);
}

} // namespace

TEST(FindPattern, MatchesInOneLine)
{
    // The empty match (+0) of a regular expression is a match; a literal never has one.
    struct Row {
        const char* id;
        std::string pattern;
        FindOptions options;
        std::string line;
        std::string expected;
    };
    const Row rows[] = {
        { "1.1 literal", "ab", LITERAL, "xabyab", "1+2 4+2" },
        { "1.2 no overlap", "aa", LITERAL, "aaaaa", "0+2 2+2" },
        { "1.3 case folded", "Ab", LITERAL, "ab AB aB", "0+2 3+2 6+2" },
        { "1.4 match case", "Ab", CASE, "ab Ab AB", "3+2" },
        { "1.5 only ASCII folds", "\xC3\xA9", LITERAL, "\xC3\x89 \xC3\xA9", "3+2" },
        { "1.6 no line", "ab", LITERAL, "", "" },
        { "1.7 longer than the line", "abc", LITERAL, "ab", "" },
        { "1.8 at both ends", "ab", LITERAL, "ab ab", "0+2 3+2" },
        { "1.9 past 16 bytes", "q9", LITERAL, "0123456789abcdefghijq9klmnopqrstuvwxyz", "20+2" },
        { "2.1 whole word", "foo", WORD, "foo foobar barfoo (foo) foo_x foo", "0+3 19+3 30+3" },
        { "2.2 accented letter is a word character", "ab", WORD,
            "\xC3\xA9"
            "ab \xC3\xA9 ab",
            "8+2" },
        { "2.3 wide character is a word of its own", "ab", WORD,
            "\xE6\xBC\xA2"
            "ab\xE6\xBC\xA2",
            "3+2" },
        { "2.4 a mark after it joins the word", "ab", WORD, "ab\xCC\x81 ab", "5+2" },
        { "2.5 no-break space is a blank", "ab", WORD,
            "\xC2\xA0"
            "ab",
            "2+2" },
        { "2.6 punctuation has edges on both sides", "+", WORD, "a+b", "1+1" },
        { "2.7 refused match is passed by one byte", "aa", WORD, "aaa aa", "4+2" },
        { "3.1 zero byte in the line", "b"s, LITERAL, "a\0b"s, "2+1" },
        { "3.2 zero byte in the pattern", "a\0b"s, LITERAL, "xa\0b"s, "1+3" },
        { "3.3 regex over a zero byte", "a[^x]b", REGEX, "a\0b"s, "0+3" },
        { "3.4 a dot is no zero byte", "a.b", REGEX, "a\0b a-b"s, "4+3" },
        { "4.1 regex", "fo+", REGEX, "f fo fooo", "2+2 5+4" },
        { "4.2 anchors at the line's start", "^a", REGEX, "aaa", "0+1" },
        { "4.3 anchors at the line's end", "a$", REGEX, "aaa", "2+1" },
        { "4.4 empty line", "^$", REGEX, "", "0+0" },
        { "4.5 not an empty line", "^$", REGEX, "x", "" },
        { "4.6 empty matches step a character", "b*", REGEX,
            "a\xC3\xA9"
            "bb",
            "0+0 1+0 3+2 5+0" },
        { "4.7 regex case folded", "A+", REGEX, "xaAb", "1+2" },
        { "4.8 regex match case", "A+", REGEX_CASE, "xaAb", "2+1" },
        { "4.9 regex whole word", "fo+", REGEX_WORD, "fooo foox fo", "0+4 10+2" },
        { "4.10 extended syntax", "(ab|cd){2}", REGEX, "abcd abab", "0+4 5+4" },
        { "4.11 word boundary operator", "\\bx", REGEX, "ax x", "3+1" },
        { "4.12 a byte of a character widens to it", ".", REGEX,
            "\xC3\xA9"
            "a",
            "0+2 2+1" },
        { "4.13 widened at the end", "caf.", REGEX_WORD, "caf\xC3\xA9 cafe", "0+5 6+4" },
        { "4.14 widened at the start", ".a", REGEX,
            "\xC3\xA9"
            "a",
            "0+3" },
        { "5.1 empty pattern", "", LITERAL, "abc", "" },
        { "5.2 empty regex", "", REGEX, "abc", "" },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.id);
        FindPattern pattern(row.pattern, row.options);
        EXPECT_EQ(pattern.error(), "");
        EXPECT_EQ(pattern.can_match(), !row.pattern.empty());
        EXPECT_EQ(describe(pattern.matches_in_line(row.line)), row.expected);
    }
}

TEST(FindPattern, RequiredBytesOfAnExpression)
{
    // Only bytes that every match must hold may be searched for first: a line
    // holding none of them is never matched by the expression itself.
    const std::pair<const char*, const char*> rows[] = {
        { "needle_[0-9]+_absent", "needle_" },
        { "ab+c", "ab" },
        { "xab*cdef", "cdef" },
        { "seta+zq", "zq" }, // rarer bytes before more of them
        { "ab?cd", "cd" },
        { "a{2}bc", "bc" },
        { "\\.txt$", ".txt" },
        { "(x|y)name", "name" },
        { "[]a]bcd", "bcd" },
        { "[|(]pipe", "pipe" },
        { "[[:alpha:]]+_end", "_end" },
        { "\\bword\\b", "word" },
        { "\\w+ing", "ing" },
        { "cat|dog", "cat dog" },
        { "(a|b)c|de+", "c de" },
        { "cat|", "" },
        { "cat|.*", "" },
        { "a)b", "" },
        { "(ab)*", "" },
        { "a+*b", "" },
        { ".*", "" },
    };
    for (auto [text, expected] : rows) {
        SCOPED_TRACE(text);
        std::string runs;
        for (auto& run : required_literals(text))
            runs += (runs.empty() ? "" : " ") + run;
        EXPECT_EQ(runs, expected);
    }
}

TEST(FindPattern, InvalidRegularExpressionSaysWhy)
{
    const std::pair<const char*, const char*> rows[] = {
        { "(", "Not a valid regular expression: Unmatched ( or \\(" },
        { "[ab", "Not a valid regular expression: Unmatched [, [^, [:, [., or [=" },
        { "a{2,1}", "Not a valid regular expression: Invalid content of \\{\\}" },
        { "ab\\", "Not a valid regular expression: Trailing backslash" },
    };
    for (auto [text, message] : rows) {
        SCOPED_TRACE(text);
        FindPattern pattern(text, REGEX);
        EXPECT_FALSE(pattern.can_match());
        EXPECT_EQ(pattern.error(), message);
        EXPECT_TRUE(pattern.matches_in_line(text).empty());
    }
    // The same text as a literal is no expression at all.
    EXPECT_EQ(FindPattern("(", LITERAL).error(), "");
}

TEST(FindPattern, LocaleOfTheProcessChangesNothing)
{
    // Given a process locale in which the library's reasons and classes could
    // differ, the pattern still compiles and matches by bytes in the C locale.
    locale_t utf8 = ::newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    if (!utf8)
        GTEST_SKIP() << "no C.UTF-8 locale";
    locale_t previous = ::uselocale(utf8);
    FindPattern dot("a.b", REGEX);
    auto matches = dot.matches_in_line("a\xC3\xA9"
                                       "b a-b");
    FindPattern broken("(", REGEX);
    ::uselocale(previous);
    ::freelocale(utf8);
    EXPECT_EQ(describe(matches), "5+3"); // a dot is one byte, not one character
    EXPECT_EQ(broken.error(), "Not a valid regular expression: Unmatched ( or \\(");
}

TEST_F(ViewTest, FindGoesInReadingOrderAcrossPanesAndWraps)
{
    // Given the left line 1 changed into right lines 1 and 2, row 2 is a filler row
    // on the left; "x" stands in rows 0 and 3 of both panes and twice in right row 2.
    load_bytes(file1, "x0\na\nx2\n");
    load_bytes(file2, "x0\nb\nbxx\nx3\n");
    set_tables_from_output("2c2,3\n< a\n---\n> b\n> bxx\n");
    const std::vector<std::string> order = { "L row 0 line 0 at 0+1", "R row 0 line 0 at 0+1", "R row 2 line 2 at 1+1",
        "R row 2 line 2 at 2+1", "L row 3 line 2 at 0+1", "R row 3 line 3 at 0+1" };
    FindPoint from = point_before_row(0);
    for (auto& expected : order) {
        auto result = step(comparison, "x", LITERAL, from);
        EXPECT_EQ(describe(result), expected);
        from = point_of(result.match);
    }
    EXPECT_EQ(describe(step(comparison, "x", LITERAL, from)), "L row 0 line 0 at 0+1 wrapped");
    for (auto at = order.rbegin() + 1; at != order.rend(); ++at) {
        auto result = step(comparison, "x", LITERAL, from, Direction::Prev);
        EXPECT_EQ(describe(result), *at);
        from = point_of(result.match);
    }
    EXPECT_EQ(describe(step(comparison, "x", LITERAL, from, Direction::Prev)), "R row 3 line 3 at 0+1 wrapped");
    // From the top of a row: Next finds its first match, Prev the last one above it.
    EXPECT_EQ(describe(step(comparison, "x", LITERAL, point_before_row(2))), "R row 2 line 2 at 1+1");
    EXPECT_EQ(describe(step(comparison, "x", LITERAL, point_before_row(2), Direction::Prev)), "R row 0 line 0 at 0+1");
    EXPECT_EQ(point_at(FindText::of(comparison), Pane::Left, 2, 0), (FindPoint { 3, Pane::Left, 0 }));
}

TEST_F(ViewTest, FindWithOneOrNoMatch)
{
    load_bytes(file1, "abc\ndef\n");
    load_bytes(file2, "abc\nxyz\n");
    set_tables_from_output("2c2\n< def\n---\n> xyz\n");
    FindPoint at_match { 1, Pane::Right, 1 };
    EXPECT_EQ(describe(step(comparison, "y", LITERAL, at_match)), "R row 1 line 1 at 1+1 wrapped");
    EXPECT_EQ(describe(step(comparison, "y", LITERAL, at_match, Direction::Prev)), "R row 1 line 1 at 1+1 wrapped");
    // A point after every byte of its line stands before the next pane's line.
    FindPoint line_end { 0, Pane::Left, std::numeric_limits<ByteCount>::max() };
    EXPECT_EQ(describe(step(comparison, "b", LITERAL, line_end)), "R row 0 line 0 at 1+1");
    EXPECT_EQ(describe(step(comparison, "b", LITERAL, line_end, Direction::Prev)), "L row 0 line 0 at 1+1");
    EXPECT_EQ(describe(step(comparison, "q", LITERAL, point_before_row(0))), "none");
    EXPECT_EQ(describe(step(comparison, "", LITERAL, point_before_row(0))), "none");
    EXPECT_EQ(describe(step(comparison, "(", REGEX, point_before_row(0))), "none");
    // Without a file in a pane, the other pane is still searched.
    reset_view();
    load_bytes(file2, "abc\n");
    EXPECT_EQ(describe(step(comparison, "b", LITERAL, point_before_row(0))), "R row 0 line 0 at 1+1");
}

TEST_F(ViewTest, FindInLinesThatHadCarriageReturns)
{
    // Given CR LF line ends, a CR inside a line and a last line of CRs alone, the
    // dropped carriage returns are no part of any line: c$ ends "abc", "xab" is
    // found across the CR that stood inside it, and "a.b" finds nothing there.
    load_bytes(file1, "abc\r\nxa\rb\r\nzzz\r\n\r\r");
    const std::tuple<const char*, FindOptions, Direction, std::string> rows[] = {
        { "c$", REGEX, Direction::Next, "L row 0 line 0 at 2+1" },
        { "b$", REGEX, Direction::Next, "L row 1 line 1 at 2+1" },
        { "xab", LITERAL, Direction::Next, "L row 1 line 1 at 0+3" },
        { "a.b", REGEX, Direction::Next, "none" },
        { "^$", REGEX, Direction::Next, "L row 3 line 3 at 0+0" },
        { "z$", REGEX, Direction::Prev, "L row 2 line 2 at 2+1 wrapped" },
        { "[[:space:]]", REGEX, Direction::Next, "none" },
    };
    for (auto& [text, options, direction, expected] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(describe(step(comparison, text, options, point_before_row(0), direction)), expected);
    }
}

TEST_F(ViewTest, MatchesInRowsAreWhatAPaneMarks)
{
    load_bytes(file1, "x0\na\nx2\n");
    load_bytes(file2, "x0\nb\nbxx\nx3\n");
    set_tables_from_output("2c2,3\n< a\n---\n> b\n> bxx\n");
    FindPattern pattern("x", LITERAL);
    auto left = matches_in_rows(comparison, Pane::Left, pattern, 1, 10);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], (FindMatch { Pane::Left, 2, 3, { 0, 1 } }));
    auto right = matches_in_rows(comparison, Pane::Right, pattern, 0, 3);
    EXPECT_EQ(right,
        (std::vector<FindMatch> {
            { Pane::Right, 0, 0, { 0, 1 } }, { Pane::Right, 2, 2, { 1, 1 } }, { Pane::Right, 2, 2, { 2, 1 } } }));
    EXPECT_TRUE(matches_in_rows(comparison, Pane::Left, FindPattern(), 0, 10).empty());
}

TEST(FindColumns, MatchesTurnIntoTheColumnsTheyCover)
{
    // A tab reaches to column 8, a wide character takes two columns, a match past
    // the shown text (after a zero byte) is cut at its end, an empty match is an
    // empty range where it stands.
    struct Row {
        const char* id;
        std::string shown;
        std::vector<MatchSpan> matches;
        std::vector<ColumnRange> expected;
    };
    const Row rows[] = {
        { "1 plain", "abcdef", { { 1, 2 }, { 4, 1 } }, { { 1, 3 }, { 4, 5 } } },
        { "2 after a tab", "\tab", { { 1, 2 } }, { { 8, 10 } } },
        { "3 wide", "\xE6\xBC\xA2x", { { 0, 3 }, { 3, 1 } }, { { 0, 2 }, { 2, 3 } } },
        { "4 cut at the shown end", "abc", { { 1, 5 }, { 4, 1 } }, { { 1, 3 } } },
        { "5 empty matches", "ab", { { 0, 0 }, { 1, 1 }, { 2, 0 } }, { { 0, 0 }, { 1, 2 }, { 2, 2 } } },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(match_columns(row.shown, row.matches), row.expected);
    }
}

TEST(FindColumns, DrawnSpansCountPastTheCarriageReturnsInsideALine)
{
    // Find reads a line without its inner carriage returns; the pane draws them. A
    // match takes the CRs between its bytes and none beside it; an empty match stands
    // before the byte after it. A line without inner CRs keeps its offsets.
    struct Row {
        const char* id;
        std::string bytes;
        std::vector<MatchSpan> matches; // in LineStore::line of the first line
        std::vector<MatchSpan> drawn;
        std::vector<ColumnRange> columns;
    };
    const Row rows[] = {
        { "1 no CR, a zero byte", "ab\0cd\n"s, { { 3, 2 } }, { { 3, 2 } }, { { 5, 7 } } },
        { "2 beside an inner CR", "ab\rcd\r\n", { { 0, 2 }, { 2, 2 } }, { { 0, 2 }, { 3, 2 } },
            { { 0, 2 }, { 4, 6 } } },
        { "3 across inner CRs", "a\r\rb\0c\n"s, { { 0, 2 } }, { { 0, 4 } }, { { 0, 6 } } },
        { "4 empty matches", "a\rb\n", { { 1, 0 }, { 2, 0 } }, { { 2, 0 }, { 3, 0 } }, { { 3, 3 }, { 4, 4 } } },
        { "5 CRs before the line end", "a\r\r\n", { { 0, 1 }, { 1, 0 } }, { { 0, 1 }, { 2, 0 } },
            { { 0, 1 }, { 3, 3 } } },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.id);
        LineStore lines = LineStore::from_file_bytes(row.bytes);
        EXPECT_EQ(drawn_spans(lines, 0, row.matches), row.drawn);
        EXPECT_EQ(drawn_match_columns(lines, 0, row.matches), row.columns);
    }
}

TEST_F(ViewTest, FindRunAnswersOnItsWorker)
{
    load_bytes(file1, "one\ntwo\n");
    load_bytes(file2, "three\n");
    std::atomic<int> notices { 0 };
    auto run = FindRun::start(
        FindText::of(comparison), FindPattern("T", LITERAL), point_before_row(0), Direction::Next, [&] { ++notices; });
    ASSERT_TRUE(run);
    EXPECT_EQ(describe(run->result()), "R row 0 line 0 at 0+1");
    EXPECT_TRUE(run->finished());
    EXPECT_EQ(notices.load(), 1);
    EXPECT_EQ(run->result().tables_generation, comparison.tables_generation);

    auto cancelled
        = FindRun::start(FindText::of(comparison), FindPattern("t", LITERAL), point_before_row(0), Direction::Next);
    ASSERT_TRUE(cancelled);
    cancelled->cancel();
    EXPECT_EQ(describe(cancelled->result()), "cancelled");
    // A step that sees the cancel request before it starts finds nothing.
    std::atomic<bool> cancel { true };
    EXPECT_EQ(describe(find_step(
                  FindText::of(comparison), FindPattern("t", LITERAL), point_before_row(0), Direction::Next, &cancel)),
        "cancelled");
}

namespace {

// The lines of a random pane: bytes chosen to meet every rule (cases, word edges,
// a multi-byte letter, a mark, a wide character, tabs, zero bytes, carriage
// returns), each line ended by a line feed or CR LF.
std::string random_bytes(std::mt19937& random, LineNumber lines)
{
    static const char* const pieces[]
        = { "a", "b", "A", "B", "ab", " ", "_", "\t", "\xC3\xA9", "\xCC\x81", "\xE6\xBC\xA2", "-", "\r" };
    std::string bytes;
    for (LineNumber i = 0; i < lines; ++i) {
        auto length = random() % 7;
        for (unsigned j = 0; j < length; ++j) {
            if (random() % 40 == 0)
                bytes += '\0';
            else
                bytes += pieces[random() % std::size(pieces)];
        }
        bytes += random() % 3 == 0 ? "\r\n" : "\n";
    }
    return bytes;
}

// A plain search for the matches of a literal in one line, as the rules say.
std::vector<MatchSpan> plain_literal_matches(std::string_view line, std::string_view needle, FindOptions options)
{
    auto fold = [&](char c) { return !options.match_case && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    std::vector<MatchSpan> matches;
    auto size = static_cast<ByteCount>(line.size()), m = static_cast<ByteCount>(needle.size());
    for (ByteCount at = 0; at + m <= size;) {
        bool equal = true;
        for (ByteCount i = 0; i < m && equal; ++i)
            equal = fold(line[static_cast<std::size_t>(at + i)]) == fold(needle[static_cast<std::size_t>(i)]);
        if (equal && (!options.whole_word || (is_word_edge(line, at) && is_word_edge(line, at + m)))) {
            matches.push_back({ at, m });
            at += m;
        } else {
            ++at;
        }
    }
    return matches;
}

// Whether offset stands between two characters of text as decode_char reads it.
bool is_char_edge(std::string_view text, ByteCount offset)
{
    if (offset == 0 || offset == static_cast<ByteCount>(text.size()))
        return true;
    ByteCount start = previous_char_start(text, offset);
    return start + decode_char(text, start).length == offset;
}

using Key = std::tuple<LineNumber, int, ByteCount>; // row, pane, first byte

} // namespace

TEST_F(ViewTest, FindStepsAgreeWithAPlainSearch)
{
    // Given random pairs (most loaded from bytes) and random patterns, every step must land
    // on the match a sort of all matches in reading order gives, with small windows
    // and regions so that a step crosses many of them.
    static const char* const literals[]
        = { "a", "ab", "b ", "\xC3\xA9", "A_", "\t", "a\xCC\x81", "\xE6\xBC\xA2", "-a" };
    static const char* const expressions[] = { "a+", "^a", "b$", "a|\xC3\xA9", "ab|B_|\t", "^$", "[ab]_", "a.b", "b*",
        "(^| )a", "[[:space:]]", "\\<b", "ab+", "A_?b", "a\xCC\x81" };
    std::mt19937 random(25);
    const FindLimits small_limits[] = { { 1, 1, 1, 1 }, { 3, 16, 2, 2 }, { 7, 64, 5, 1 }, FIND_LIMITS };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        auto shape = random_comparison(random);
        install_comparison(shape);
        for (auto* record : { &file1, &file2 }) {
            std::string bytes = random_bytes(random, record->line_count);
            if (random() % 4 != 0) {
                load_bytes(*record, bytes);
                continue;
            }
            // A store made from lines is matched line by line, its carriage returns kept.
            std::vector<std::string> lines;
            for (std::size_t at = 0, feed; (feed = bytes.find('\n', at)) != std::string::npos; at = feed + 1)
                lines.push_back(bytes.substr(at, feed - at));
            set_lines(*record, lines);
        }
        ASSERT_EQ(file1.line_count, static_cast<LineNumber>(shape.lines1.size()));
        ASSERT_EQ(file2.line_count, static_cast<LineNumber>(shape.lines2.size()));
        FindOptions options { random() % 2 == 0, random() % 3 == 0, random() % 2 == 0 };
        std::string text = options.regular_expression ? expressions[random() % std::size(expressions)]
                                                      : literals[random() % std::size(literals)];
        SCOPED_TRACE(text + (options.match_case ? " case" : "") + (options.whole_word ? " word" : "")
            + (options.regular_expression ? " regex" : ""));
        FindPattern pattern(text, options);
        ASSERT_TRUE(pattern.can_match());
        FindText find_text = FindText::of(comparison);

        std::vector<Key> keys;
        std::vector<FindMatch> all;
        for (Pane pane : { Pane::Left, Pane::Right }) {
            auto& record = comparison.record_of(pane);
            for (LineNumber line = 0; line < record.line_count; ++line) {
                std::string_view line_text = record.lines->line(line);
                auto spans = pattern.matches_in_line(line_text);
                // Matches go up without overlapping, from character edge to edge.
                ByteCount previous_end = 0;
                for (auto& span : spans) {
                    EXPECT_GE(span.offset, previous_end);
                    previous_end = span.offset + span.length;
                    EXPECT_TRUE(is_char_edge(line_text, span.offset) && is_char_edge(line_text, previous_end))
                        << describe(spans);
                }
                if (!options.regular_expression) {
                    EXPECT_EQ(describe(spans), describe(plain_literal_matches(line_text, text, options)));
                }
                for (auto& span : spans)
                    all.push_back({ pane, line, line_to_row(line, record.fillers), span });
            }
        }
        std::sort(all.begin(), all.end(), [](const FindMatch& a, const FindMatch& b) {
            return Key { a.row, int(a.pane), a.bytes.offset } < Key { b.row, int(b.pane), b.bytes.offset };
        });
        for (auto& match : all)
            keys.push_back({ match.row, int(match.pane), match.bytes.offset });

        LineNumber rows = display_row_count(file1);
        for (int probe = 0; probe < 12; ++probe) {
            FindPoint from { static_cast<LineNumber>(random() % static_cast<unsigned>(rows + 2)) - 1,
                random() % 2 ? Pane::Left : Pane::Right, static_cast<ByteCount>(random() % 8) - 1 };
            if (!all.empty() && probe % 3 == 0)
                from = point_of(all[random() % all.size()]);
            Key key { from.row, int(from.pane), from.byte };
            auto direction = probe % 2 ? Direction::Prev : Direction::Next;
            std::string expected = "none";
            if (!all.empty()) {
                FindResult wanted { FindOutcome::Found, {}, false, 0 };
                if (direction == Direction::Next) {
                    auto after = std::upper_bound(keys.begin(), keys.end(), key);
                    wanted.wrapped = after == keys.end();
                    wanted.match = all[wanted.wrapped ? 0 : static_cast<std::size_t>(after - keys.begin())];
                } else {
                    auto before = std::lower_bound(keys.begin(), keys.end(), key);
                    wanted.wrapped = before == keys.begin();
                    wanted.match
                        = all[wanted.wrapped ? all.size() - 1 : static_cast<std::size_t>(before - keys.begin()) - 1];
                }
                expected = describe(wanted);
            }
            const FindLimits& limits = small_limits[random() % std::size(small_limits)];
            SCOPED_TRACE("from row " + std::to_string(from.row) + (from.pane == Pane::Left ? " L " : " R ")
                + std::to_string(from.byte) + (direction == Direction::Next ? " next" : " prev") + " window "
                + std::to_string(limits.window_rows));
            EXPECT_EQ(describe(find_step(find_text, pattern, from, direction, nullptr, limits)), expected);
        }
    }
}
