// SPDX-License-Identifier: MIT
// Row layout on the column grid: the cells of text_columns turned into the
// characters and column counts DrawTextColumns draws.
#include "shell/row_layout.h"

#include <algorithm>
#include <cstdio>

namespace shell {

namespace {

// A byte that starts no valid sequence, as the UTF-8 of the Latin-1 character of its
// value: DrawTextColumns then reads it as exactly one character, whatever follows.
void append_latin1(std::string& text, unsigned char byte)
{
    if (byte < 0x80) {
        text.push_back(static_cast<char>(byte));
        return;
    }
    text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
}

void append_blanks(RowLayout& layout, view::Column count)
{
    for (view::Column i = 0; i < count; ++i) {
        layout.text.push_back(' ');
        layout.columns.push_back(1);
    }
}

} // namespace

view::Column line_number_columns(std::int64_t line_index)
{
    view::Column digits = 1;
    for (std::int64_t number = line_index + 1; number >= 10; number /= 10)
        ++digits;
    return std::max<view::Column>(digits, 4) + 2;
}

RowLayout layout_row(std::string_view shown, view::Column first_column, view::Column column_count, LineNumbers numbers,
    std::int64_t line_index)
{
    RowLayout layout;
    if (numbers == LineNumbers::Shown) {
        char number[32];
        int length = std::snprintf(number, sizeof number, "%-4lld  ", static_cast<long long>(line_index + 1));
        layout.text.assign(number, static_cast<std::size_t>(length));
        layout.columns.assign(layout.text.size(), 1);
    }
    first_column = std::max<view::Column>(first_column, 0);
    auto prefix = static_cast<view::Column>(layout.columns.size()); // the number's columns, one byte each
    view::Column next = first_column; // the column the next character starts in
    for (const view::TextCell& cell : view::visible_cells(shown, first_column, column_count)) {
        append_blanks(layout, cell.column - next);
        next = cell.column + cell.width;
        char byte = shown[static_cast<std::size_t>(cell.offset)];
        if (byte == '\t') {
            append_blanks(layout, cell.width);
            continue;
        }
        if (byte == '\0' || byte == '\r') {
            // Its name is drawn in a box over the blanks; a box cut by the left edge
            // is left out with the character, as a wide one is.
            layout.hidden.push_back({ prefix + cell.column - first_column, cell.width, byte == '\0' ? "NUL" : "CR" });
            append_blanks(layout, cell.width);
            continue;
        }
        // The character, then its marks, which take no column of their own.
        bool base = true;
        for (view::ByteCount at = cell.offset; at < cell.offset + cell.length;) {
            view::DecodedChar c = view::decode_char(shown, at);
            if (c.code_point == view::INVALID_BYTE)
                append_latin1(layout.text, static_cast<unsigned char>(shown[static_cast<std::size_t>(at)]));
            else
                layout.text.append(shown.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(c.length)));
            layout.columns.push_back(base ? static_cast<std::uint8_t>(cell.width) : 0);
            base = false;
            at += c.length;
        }
    }
    return layout;
}

} // namespace shell
