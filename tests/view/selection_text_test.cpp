// SPDX-License-Identifier: MIT
// Selection text: the places a caret stands on, and the bytes a copy takes from the
// file (filler rows left out, each line's own line end kept).
#include "view/comparison/selection_text.h"

#include "view/comparison/diff_table.h"
#include "view/text/line_store.h"

#include <gtest/gtest.h>

#include <string>

using namespace view;

namespace {

FileRecord record_of(std::string_view bytes)
{
    FileRecord record;
    record.lines = LineStore::from_file_bytes(bytes);
    record.line_count = record.lines->line_count();
    return record;
}

} // namespace

// Rows of "a\r\nb\nc\r\nd" with two filler rows before line 3:
// 0 "a", 1 "b", 2 filler, 3 filler, 4 "c", 5 "d" (no line feed), 6 past the end.
TEST(SelectionText, CopiesTheFileBytesAcrossFillerRowsAndLineEnds)
{
    FileRecord record = record_of("a\r\nb\nc\r\nd");
    record.fillers = DiffTable({ { 3, 4, 0 } });
    record.own_lines = DiffTable({ { DIFF_NONE, DIFF_NONE, 0 } });
    struct Case {
        TextPoint from, to;
        std::string bytes;
    };
    const Case cases[] = {
        { { 0, 0 }, { 6, 0 }, "a\r\nb\nc\r\nd" }, // everything, each line end as it stands
        { { 1, 0 }, { 5, 0 }, "b\nc\r\n" }, // across the filler rows, which add nothing
        { { 5, 0 }, { 1, 0 }, "b\nc\r\n" }, // dragged upwards
        { { 0, 1 }, { 4, 1 }, "\r\nb\nc" }, // from a line's end to inside a line
        { { 2, 0 }, { 6, 0 }, "c\r\nd" }, // from a filler row: the line after it on
        { { 0, 0 }, { 3, 0 }, "a\r\nb\n" }, // to a filler row: the lines before it
        { { 2, 0 }, { 3, 0 }, "" }, // filler rows only
        { { 4, 1 }, { 4, 1 }, "" }, // an empty selection
        { { 5, 1 }, { 6, 0 }, "" }, // after an unended last line
        { { 4, 0 }, { 4, 1 }, "c" }, // a CR LF line up to its end: its text alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.row) + "." + std::to_string(c.from.offset) + " - " + std::to_string(c.to.row)
            + "." + std::to_string(c.to.offset));
        EXPECT_EQ(selected_bytes(record, c.from, c.to), c.bytes);
    }
}

// The store drops carriage returns; places count in the line as drawn, CRs inside
// it included, so a copy keeps every one the file holds inside the selection, and
// bytes that are not UTF-8 come out as they are.
TEST(SelectionText, KeepsCarriageReturnsInsideLinesAndBytesThatAreNotUtf8)
{
    FileRecord record = record_of("a\rb\r\nx\xff\xfey\n");
    EXPECT_EQ(selected_bytes(record, { 0, 2 }, { 1, 0 }), "b\r\n");
    EXPECT_EQ(selected_bytes(record, { 0, 0 }, { 0, 3 }), "a\rb");
    EXPECT_EQ(selected_bytes(record, { 0, 1 }, { 0, 2 }), "\r");
    EXPECT_EQ(selected_bytes(record, { 0, 0 }, { 1, 1 }), "a\rb\r\nx");
    EXPECT_EQ(selected_bytes(record, { 1, 1 }, { 1, 3 }), "\xff\xfe");
    EXPECT_EQ(selected_bytes(FileRecord {}, { 0, 0 }, { 1, 0 }), "");
}

// "a", "é" (2 bytes), "€" (3), a wide emoji (4 bytes, 2 columns), "b", then "e"
// with a combining acute accent, "gh", a tab at column 9 (to column 16), "z".
TEST(SelectionText, PlacesFallBetweenWholeCharacters)
{
    const std::string line = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                             "be\xCC\x81gh\tz";
    struct Case {
        Column column;
        ByteCount offset;
    };
    const Case cases[] = {
        { 0, 0 }, { 1, 1 }, { 2, 3 }, { 3, 6 }, { 4, 6 }, // the middle of the wide character: before it
        { 5, 10 }, { 6, 11 }, { 7, 14 }, // after "e" and its accent together
        { 8, 15 }, { 9, 16 }, { 12, 16 }, // a tab's left half: before it
        { 13, 17 }, // its right half: after it
        { 16, 17 }, { 17, 18 }, { 99, 18 }, // past the end: the line's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(offset_at_column(line, c.column), c.offset);
    }
    EXPECT_EQ(column_of_offset(line, 6), 3);
    EXPECT_EQ(column_of_offset(line, 10), 5);
    EXPECT_EQ(column_of_offset(line, 17), 16);
    EXPECT_EQ(column_of_offset(line, 18), 17);
    EXPECT_EQ(next_place(line, 6), 10);
    EXPECT_EQ(next_place(line, 11), 14); // the accent goes with its letter
    EXPECT_EQ(next_place(line, 18), 18);
    EXPECT_EQ(previous_place(line, 14), 11);
    EXPECT_EQ(previous_place(line, 10), 6);
    EXPECT_EQ(previous_place(line, 0), 0);

    FileRecord record = record_of(line + "\n");
    EXPECT_EQ(selected_bytes(record, { 0, offset_at_column(line, 2) }, { 0, offset_at_column(line, 5) }),
        "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(SelectionText, DifferenceBytesAreOneSidesLinesAsTheFileHasThem)
{
    FileRecord record = record_of("a\r\nb\r\nc\nd");
    // Difference 0: lines 2 and 3; difference 1: lines only the other side has, before
    // line 4; difference 2: line 4, which has no line feed.
    record.own_lines = DiffTable({ { 2, 3, 0 }, { DIFF_NONE, DIFF_NONE, 0 }, { 4, 4, 0 } });
    record.fillers = DiffTable({ { DIFF_NONE, DIFF_NONE, 0 }, { 4, 5, 0 }, { DIFF_NONE, DIFF_NONE, 0 } });
    EXPECT_EQ(difference_bytes(record, 0), "b\r\nc\n");
    EXPECT_EQ(difference_bytes(record, 1), "");
    EXPECT_EQ(difference_bytes(record, 2), "d");
    EXPECT_EQ(difference_bytes(record, 3), "");
    EXPECT_EQ(difference_bytes(record, -1), "");
    // Tables that name lines past the file's end give the lines there are.
    record.own_lines = DiffTable({ { 3, 9, 0 } });
    record.fillers = DiffTable({ { DIFF_NONE, DIFF_NONE, 0 } });
    EXPECT_EQ(difference_bytes(record, 0), "c\nd");
}
