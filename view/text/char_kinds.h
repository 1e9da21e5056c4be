// SPDX-License-Identifier: MIT
// The kinds of character the view's word rules see: the changes in lines split
// a line into tokens by them, and a whole-word find stops at the edges of the words
// they make. Words are runs of word characters, each with its zero-width marks.
#pragma once

#include "view/text/text_columns.h"

namespace view {

enum class CharKind {
    Word, // letters, digits, underscore, and characters above ASCII other than those below
    Blank, // one blank: space, tab, vertical tab, form feed, CR, no-break space
    Wide, // a wide character: one token each, as CJK text has no spaces between words
    Mark, // a zero-width mark: belongs to the character before it
    Other, // punctuation, control characters, bytes that start no valid sequence
};

/// The bytes that count as blanks below 0x80.
constexpr bool is_blank_byte(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f' || byte == '\r';
}

/// The kind of a decoded character.
constexpr CharKind kind_of(const DecodedChar& c)
{
    if (c.code_point == INVALID_BYTE)
        return CharKind::Other;
    if (c.code_point < 0x80) {
        auto byte = static_cast<unsigned char>(c.code_point);
        if (is_blank_byte(byte))
            return CharKind::Blank;
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_')
            return CharKind::Word;
        return CharKind::Other;
    }
    if (c.code_point == 0xA0)
        return CharKind::Blank;
    switch (code_point_width(c.code_point)) {
    case 0: return CharKind::Mark;
    case 2: return CharKind::Wide;
    default: return c.code_point < 0xA0 ? CharKind::Other : CharKind::Word;
    }
}

/// The kind of the character that starts at offset (below text.size()).
inline CharKind kind_at(std::string_view text, ByteCount offset)
{
    return kind_of(decode_char(text, offset));
}

} // namespace view
