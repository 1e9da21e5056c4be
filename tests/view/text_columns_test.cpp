// SPDX-License-Identifier: MIT
// Columns of UTF-8 text: decoding with invalid bytes, widths, the cells a pane
// draws from a first column, scroll stops and byte spans as columns, checked on
// tables of cases and as properties over generated lines.
#include "view/text/line_store.h"
#include "view/text/text_columns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace view;

namespace {

// The cells of the whole line.
std::vector<TextCell> all_cells(std::string_view line)
{
    return visible_cells(line, 0, line_width(line) + 1);
}

// What a pane draws from first_column on: each cell as "column:bytes", a tab as "column:TAB(width)".
std::string drawn(std::string_view line, Column first_column, Column column_count)
{
    std::string text;
    for (auto& cell : visible_cells(line, first_column, column_count)) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(cell.column) + ":";
        if (line[static_cast<std::size_t>(cell.offset)] == '\t')
            text += "TAB(" + std::to_string(cell.width) + ")";
        else
            text += line.substr(static_cast<std::size_t>(cell.offset), static_cast<std::size_t>(cell.length));
    }
    return text;
}

// Lines made of pieces that meet every rule: ASCII runs of any length (past the
// 8-byte blocks), tabs, two-, three- and four-byte characters, combining marks,
// emoji with a skin tone, and bytes that start no valid sequence.
std::string generated_line(std::mt19937& random)
{
    static const std::string pieces[] = { "a", "abcdefghij", "0123456789abcdefgh", "\t", "\xc3\xa9", "e\xcc\x81",
        "\xe6\x97\xa5", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", "\xcc\x81", "\xff",
        "\x80", "\xe2\x82", "\xed\xa0\x80", " ", std::string(1, '\0'), "\r", "abcdefg\rhij" };
    std::string line;
    auto count = random() % 12;
    for (unsigned i = 0; i < count; ++i)
        line += pieces[random() % std::size(pieces)];
    return line;
}

TEST(TextColumns, DecodesValidSequencesAndTakesOtherBytesOneByOne)
{
    struct Case {
        const char* id;
        std::string text;
        char32_t code_point;
        ByteCount length;
    };
    const Case cases[] = {
        { "1.1 ASCII", "a", 'a', 1 },
        { "1.2 two bytes", "\xc3\xa9", 0xE9, 2 },
        { "1.3 three bytes", "\xe2\x82\xac", 0x20AC, 3 },
        { "1.4 four bytes", "\xf0\x9f\x98\x80", 0x1F600, 4 },
        { "1.5 lone continuation byte", "\x80", INVALID_BYTE, 1 },
        { "1.6 sequence cut by the end", "\xe2\x82", INVALID_BYTE, 1 },
        { "1.7 sequence cut by an ASCII byte", "\xe2\x82x", INVALID_BYTE, 1 },
        { "1.8 overlong two bytes", "\xc0\xaf", INVALID_BYTE, 1 },
        { "1.9 overlong three bytes", "\xe0\x80\xaf", INVALID_BYTE, 1 },
        { "1.10 surrogate", "\xed\xa0\x80", INVALID_BYTE, 1 },
        { "1.11 past U+10FFFF", "\xf4\x90\x80\x80", INVALID_BYTE, 1 },
        { "1.12 byte never used", "\xff", INVALID_BYTE, 1 },
        { "1.13 last code point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto decoded = decode_char(row.text, 0);
        EXPECT_EQ(decoded.code_point, row.code_point);
        EXPECT_EQ(decoded.length, row.length);
    }
}

TEST(TextColumns, PreviousCharStartAgreesWithAForwardWalk)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text = generated_line(random);
        // Also bytes drawn at random, where sequences break anywhere.
        for (unsigned i = random() % 6; i > 0; --i)
            text += static_cast<char>(0x80 + random() % 0x80);
        std::vector<ByteCount> start_of(text.size());
        for (ByteCount at = 0; at < static_cast<ByteCount>(text.size());) {
            auto length = decode_char(text, at).length;
            for (ByteCount i = 0; i < length; ++i)
                start_of[static_cast<std::size_t>(at + i)] = at;
            at += length;
        }
        for (ByteCount offset = 1; offset <= static_cast<ByteCount>(text.size()); ++offset)
            ASSERT_EQ(previous_char_start(text, offset), start_of[static_cast<std::size_t>(offset - 1)])
                << "offset " << offset << " of a " << text.size() << "-byte text, round " << round;
    }
}

TEST(TextColumns, LineWidthCountsCharactersTabsAndWideCharacters)
{
    struct Case {
        const char* id;
        std::string line;
        Column width;
    };
    const Case cases[] = {
        { "2.1 empty", "", 0 },
        { "2.2 ASCII", "abc", 3 },
        { "2.3 precomposed", "Caf\xc3\xa9", 4 },
        { "2.4 combining mark stays with its letter", "Cafe\xcc\x81", 4 },
        { "2.5 CJK is two columns each", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 6 },
        { "2.6 emoji is two columns",
            "a\xf0\x9f\x98\x80"
            "b",
            4 },
        { "2.7 skin tone joins its emoji", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 2 },
        { "2.8 tab alone", "\t", 8 },
        { "2.9 tab to the next multiple of 8", "ab\tc", 9 },
        { "2.10 tab after a two-byte character", "\xc3\xa9\tx", 9 },
        { "2.11 tab after a wide character", "\xe6\x97\xa5\tx", 9 },
        { "2.12 tab at column 8 takes 8", "abcdefgh\tx", 17 },
        { "2.13 invalid bytes are one each", "\xff\xfe\x80", 3 },
        { "2.14 cut sequence is one per byte",
            "\xe2\x82"
            "a",
            3 },
        { "2.15 mark with nothing before it",
            "\xcc\x81"
            "a",
            2 },
        { "2.16 mark after a tab", "\t\xcc\x81", 9 },
        { "2.17 long ASCII then a character", std::string(100, 'x') + "\xc3\xa9", 101 },
        { "2.18 long ASCII then a mark", std::string(16, 'x') + "\xcc\x81", 16 },
        { "2.19 fullwidth form", "\xef\xbc\xa1", 2 },
        { "2.20 Hangul syllable", "\xea\xb0\x80", 2 },
        { "2.21 a zero byte is its boxed name's three", std::string("a\0b", 3), 5 },
        { "2.22 a carriage return is its boxed name's two", "a\rb", 4 },
        { "2.23 a zero byte inside a block of plain ASCII", std::string("abcdefg\0hijklmnop", 17), 19 },
        { "2.24 a carriage return inside a long ASCII run", std::string(10, 'x') + "\r" + std::string(10, 'y'), 22 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(line_width(row.line), row.width);
    }
}

// (2), (3) of the implementation: cells tile the line's columns and bytes in order,
// each non-tab cell is as wide as its character, whatever the fast skips did.
TEST(TextColumns, CellsTileTheLineOnGeneratedLines)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string line = generated_line(random);
        SCOPED_TRACE("round " + std::to_string(round));
        ByteCount offset = 0;
        Column column = 0;
        for (auto& cell : all_cells(line)) {
            ASSERT_EQ(cell.offset, offset);
            ASSERT_EQ(cell.column, column);
            ASSERT_GE(cell.width, 1);
            if (line[static_cast<std::size_t>(cell.offset)] == '\t')
                ASSERT_EQ((cell.column + cell.width) % TAB_STOP, 0);
            else
                ASSERT_EQ(cell.width, std::max<Column>(1, code_point_width(decode_char(line, cell.offset).code_point)));
            offset += cell.length;
            column += cell.width;
        }
        ASSERT_EQ(offset, static_cast<ByteCount>(line.size()));
        ASSERT_EQ(column, line_width(line));
    }
}

TEST(TextColumns, ScrollingOneColumnAtATimeNeverSplitsACharacter)
{
    // "Café 日本 😀!" with a tab: columns C0 a1 f2 é3 space4 日5-6 本7-8 tab9-15 😀16-17 !18.
    std::string line = "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\t\xf0\x9f\x98\x80!";
    struct Case {
        const char* id;
        Column first_column;
        std::string drawn;
    };
    const Case cases[] = {
        { "3.1 from the start", 0, "0:C 1:a 2:f 3:\xc3\xa9" },
        { "3.2 two-byte character first", 3, "3:\xc3\xa9 4:  5:\xe6\x97\xa5" },
        { "3.3 wide character cut by the left edge is not drawn", 6, "7:\xe6\x9c\xac 9:TAB(1)" },
        { "3.4 wide character whole", 7, "7:\xe6\x9c\xac 9:TAB(2)" },
        { "3.5 inside the tab", 12, "12:TAB(4)" },
        { "3.6 emoji cut by the right edge is kept", 13, "13:TAB(3) 16:\xf0\x9f\x98\x80" },
        { "3.7 emoji cut by the left edge", 17, "18:!" },
        { "3.8 past the end", 19, "" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(drawn(line, row.first_column, 4), row.drawn);
    }

    // A tab after a two-byte character ends at column 8, as after any one-column character.
    EXPECT_EQ(drawn("\xc3\xa9\tx", 0, 10), "0:\xc3\xa9 1:TAB(7) 8:x");
    EXPECT_EQ(drawn("\xc3\xa9\tx", 3, 10), "3:TAB(5) 8:x");

    // At every first column of generated lines: the drawn cells are whole characters
    // inside the window, and together with the blank left by a cut wide character
    // they fill it.
    std::mt19937 random(3);
    for (int round = 0; round < 500; ++round) {
        std::string generated = generated_line(random);
        auto cells = all_cells(generated);
        for (Column first = 0; first <= line_width(generated) + 1; ++first) {
            auto shown = visible_cells(generated, first, 5);
            for (auto& cell : shown) {
                ASSERT_GE(cell.column, first);
                ASSERT_LT(cell.column, first + 5);
                if (generated[static_cast<std::size_t>(cell.offset)] == '\t')
                    continue;
                // A drawn character is exactly one of the line's cells.
                ASSERT_NE(std::find(cells.begin(), cells.end(), cell), cells.end()) << "round " << round;
            }
            // A cut character leaves its visible columns blank: one of a wide one,
            // up to two of a zero byte's box.
            Column blanks = generated.find('\0') == std::string::npos ? 1 : NUL_WIDTH - 1;
            if (!shown.empty() && first < line_width(generated)) {
                ASSERT_LE(shown.front().column, first + blanks)
                    << "more blank columns at the left edge than a cut character leaves";
            }
        }
    }
}

TEST(TextColumns, ScrollStopsSkipTheInsideOfWideCharacters)
{
    struct Case {
        const char* id;
        std::string line;
        std::vector<Column> stops; // every stop from 0 up to the line's width + 2
    };
    const Case cases[] = {
        { "4.1 ASCII", "ab", { 0, 1, 2, 3, 4 } },
        { "4.2 wide character",
            "a\xe6\x97\xa5"
            "b",
            { 0, 1, 3, 4, 5, 6 } },
        { "4.3 two wide characters", "\xe6\x97\xa5\xe6\x9c\xac", { 0, 2, 4, 5, 6 } },
        { "4.4 tab columns are stops", "\tx", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { "4.5 combining mark takes no stop", "e\xcc\x81x", { 0, 1, 2, 3, 4 } },
        { "4.6 emoji", "\xf0\x9f\x98\x80", { 0, 2, 3, 4 } },
        { "4.7 a zero byte's box is one stop", std::string("a\0b", 3), { 0, 1, 4, 5, 6, 7 } },
        { "4.8 a carriage return's box is one stop", "\rb", { 0, 2, 3, 4, 5 } },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        Column limit = line_width(row.line) + 2;
        std::vector<Column> forward { 0 };
        while (forward.back() < limit)
            forward.push_back(next_scroll_column(row.line, forward.back()));
        EXPECT_EQ(forward, row.stops);
        std::vector<Column> backward { forward.back() };
        while (backward.back() > 0)
            backward.push_back(previous_scroll_column(row.line, backward.back()));
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, row.stops);
    }
}

TEST(TextColumns, SpansBecomeTheColumnsOfTheirCells)
{
    // "Café日本" : C0 a1 f2 é3 (bytes 3-4) 日4-5 (bytes 5-7) 本6-7 (bytes 8-10).
    std::string cafe = "Caf\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac";
    std::string long_line = std::string(1 << 20, 'x') + "\xc3\xa9" + "yz";
    struct Case {
        const char* id;
        std::string line;
        std::vector<ByteSpan> spans;
        std::vector<ColumnRange> columns;
    };
    const Case cases[] = {
        { "5.1 ASCII", "abcdef", { { 1, 2 }, { 4, 1 } }, { { 1, 3 }, { 4, 5 } } },
        { "5.2 two-byte and wide characters", cafe, { { 3, 2 }, { 5, 3 } }, { { 3, 4 }, { 4, 6 } } },
        { "5.3 one span over several", cafe, { { 0, 11 } }, { { 0, 8 } } },
        { "5.4 a tab is all its columns", "a\tb", { { 1, 1 } }, { { 1, 8 } } },
        { "5.5 a lone mark takes its base's cell", "ae\xcc\x81x", { { 2, 2 } }, { { 1, 2 } } },
        { "5.6 two spans in one cell", "ae\xcc\x81x", { { 1, 1 }, { 2, 2 } }, { { 1, 2 }, { 1, 2 } } },
        { "5.7 far into a long line", long_line, { { 1 << 20, 2 }, { (1 << 20) + 3, 1 } },
            { { 1 << 20, (1 << 20) + 1 }, { (1 << 20) + 2, (1 << 20) + 3 } } },
        { "5.8 invalid bytes",
            "a\xff\xe2\x82"
            "b",
            { { 1, 3 } }, { { 1, 4 } } },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(span_columns(row.line, row.spans), row.columns);
    }
}

TEST(TextColumns, MaxLineWidthReachesTheEndOfTheWidestShownLine)
{
    auto store = LineStore::from_lines({ "short", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5", "a\tb",
        std::string("x\0yyyyyyyyyyyyyyyyyyyyyyyy", 26), "" });
    EXPECT_EQ(max_line_width(store), 28); // the text after the zero byte is drawn, the byte in 3 columns
    EXPECT_EQ(max_line_width(LineStore::from_lines({})), 0);

    // A change at column 350 of a long line lies inside the range.
    std::string long_line = std::string(350, 'x') + "changed" + std::string(100, 'y');
    auto with_long = LineStore::from_lines({ "a", long_line });
    EXPECT_EQ(max_line_width(with_long), 457);
    EXPECT_EQ(drawn(long_line, 350, 7), "350:c 351:h 352:a 353:n 354:g 355:e 356:d");
}

} // namespace
