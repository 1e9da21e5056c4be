// SPDX-License-Identifier: MIT
// The character class table and the release of an input file record's tables.
#include "engine/input_file.h"

namespace engine {

// Sorts each byte value into blank-like, graphic or control for the line filters to look up, and
// returns an input record to its empty state while its identity fields stay.
static constexpr std::array<unsigned char, 256> make_character_class()
{
    std::array<unsigned char, 256> table {};
    for (int c = 0; c < 256; ++c) {
        // Newline (0x0A) must stay out of this list: the -w loop in lines_differ skips blanks and
        // would run past the line's end.
        if (c == 0x08 || c == 0x09 || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0)
            table[c] = CHAR_BLANK;
        else if (c == 0x0A || (c >= 0x21 && c <= 0x7E) || c >= 0xA1)
            table[c] = CHAR_GRAPHIC;
        else
            table[c] = CHAR_CONTROL;
    }
    return table;
}

const std::array<unsigned char, 256> character_class = make_character_class();

void InputFile::release_analysis()
{
    kept_classes = {};
    kept_marks = {};
    kept_count = 0;
    change_marks = nullptr;
    line_classes = {};
    line_starts = {};
    hashed_lines = recorded_lines = line_capacity = 0;
    head_limit = tail_start = nullptr;
    head_lines = 0;
    // Frees only a buffer this record owns; held bytes or file 0's shared buffer are just
    // forgotten below.
    owned_text.reset();
    text = nullptr;
    text_capacity = text_size = 0;
    appended_newline = false;
    read_failed = false;
    class_limit = 0;
}

} // namespace engine
