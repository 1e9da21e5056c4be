// SPDX-License-Identifier: MIT
// Columns of UTF-8 text.
//
// Invariants:
//  (1) Decoding is the same from any character start: a non-continuation byte
//      always starts a character, so previous_char_start agrees with a forward walk.
//  (2) A cell is one character and the zero-width marks after it; a mark with no
//      character before it (at the line's start or after a tab) is a cell of its
//      own, one column wide, so that every cell covers at least one column.
//  (3) Cells cover the columns 0 .. line_width() - 1 without gaps or overlap; a tab
//      ends at the next multiple of TAB_STOP.
//  (4) The fast skip passes only blocks of 8 plain ASCII bytes (no tab, no zero
//      byte, no carriage return, nothing above 0x7F) followed by an ASCII byte or
//      the line's end, so it never leaves a mark behind without its base: each byte
//      skipped is one cell of one column.
#include "view/text/text_columns.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <iterator>
#include <limits>

namespace view {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last; // inclusive
};

// Combining marks and other characters that take no column of their own: the
// combining blocks of the main scripts, the zero-width spaces and joiners,
// directional marks, variation selectors, emoji skin-tone modifiers and tags. A
// selection, not the whole of the character database: what a line of source text
// or prose meets.
constexpr CodePointRange ZERO_WIDTH[] = {
    { 0x0300, 0x036F },
    { 0x0483, 0x0489 },
    { 0x0591, 0x05BD },
    { 0x05BF, 0x05BF },
    { 0x05C1, 0x05C2 },
    { 0x05C4, 0x05C5 },
    { 0x05C7, 0x05C7 },
    { 0x0610, 0x061A },
    { 0x064B, 0x065F },
    { 0x0670, 0x0670 },
    { 0x06D6, 0x06DC },
    { 0x06DF, 0x06E4 },
    { 0x06E7, 0x06E8 },
    { 0x06EA, 0x06ED },
    { 0x0711, 0x0711 },
    { 0x0730, 0x074A },
    { 0x07A6, 0x07B0 },
    { 0x07EB, 0x07F3 },
    { 0x0816, 0x0819 },
    { 0x081B, 0x0823 },
    { 0x0825, 0x0827 },
    { 0x0829, 0x082D },
    { 0x0859, 0x085B },
    { 0x08D3, 0x08E1 },
    { 0x08E3, 0x0902 },
    { 0x093A, 0x093A },
    { 0x093C, 0x093C },
    { 0x0941, 0x0948 },
    { 0x094D, 0x094D },
    { 0x0951, 0x0957 },
    { 0x0962, 0x0963 },
    { 0x0981, 0x0981 },
    { 0x09BC, 0x09BC },
    { 0x09C1, 0x09C4 },
    { 0x09CD, 0x09CD },
    { 0x09E2, 0x09E3 },
    { 0x0A01, 0x0A02 },
    { 0x0A3C, 0x0A3C },
    { 0x0A41, 0x0A51 },
    { 0x0A70, 0x0A71 },
    { 0x0A75, 0x0A75 },
    { 0x0A81, 0x0A82 },
    { 0x0ABC, 0x0ABC },
    { 0x0AC1, 0x0AC8 },
    { 0x0ACD, 0x0ACD },
    { 0x0AE2, 0x0AE3 },
    { 0x0B01, 0x0B01 },
    { 0x0B3C, 0x0B3C },
    { 0x0B3F, 0x0B3F },
    { 0x0B41, 0x0B44 },
    { 0x0B4D, 0x0B4D },
    { 0x0B56, 0x0B56 },
    { 0x0B62, 0x0B63 },
    { 0x0B82, 0x0B82 },
    { 0x0BC0, 0x0BC0 },
    { 0x0BCD, 0x0BCD },
    { 0x0C3E, 0x0C40 },
    { 0x0C46, 0x0C56 },
    { 0x0CBC, 0x0CBC },
    { 0x0CCC, 0x0CCD },
    { 0x0D41, 0x0D44 },
    { 0x0D4D, 0x0D4D },
    { 0x0DCA, 0x0DCA },
    { 0x0DD2, 0x0DD6 },
    { 0x0E31, 0x0E31 },
    { 0x0E34, 0x0E3A },
    { 0x0E47, 0x0E4E },
    { 0x0EB1, 0x0EB1 },
    { 0x0EB4, 0x0EBC },
    { 0x0EC8, 0x0ECD },
    { 0x0F18, 0x0F19 },
    { 0x0F35, 0x0F35 },
    { 0x0F37, 0x0F37 },
    { 0x0F39, 0x0F39 },
    { 0x0F71, 0x0F7E },
    { 0x0F80, 0x0F84 },
    { 0x0F86, 0x0F87 },
    { 0x0F8D, 0x0FBC },
    { 0x102D, 0x1030 },
    { 0x1032, 0x1037 },
    { 0x1039, 0x103A },
    { 0x1160, 0x11FF },
    { 0x135D, 0x135F },
    { 0x1712, 0x1714 },
    { 0x17B4, 0x17B5 },
    { 0x17B7, 0x17BD },
    { 0x17C6, 0x17C6 },
    { 0x17C9, 0x17D3 },
    { 0x17DD, 0x17DD },
    { 0x180B, 0x180F },
    { 0x1AB0, 0x1AFF },
    { 0x1B00, 0x1B03 },
    { 0x1DC0, 0x1DFF },
    { 0x200B, 0x200F },
    { 0x202A, 0x202E },
    { 0x2060, 0x2064 },
    { 0x20D0, 0x20FF },
    { 0x2CEF, 0x2CF1 },
    { 0x2DE0, 0x2DFF },
    { 0x302A, 0x302D },
    { 0x3099, 0x309A },
    { 0xA66F, 0xA672 },
    { 0xA674, 0xA67D },
    { 0xA69E, 0xA69F },
    { 0xA6F0, 0xA6F1 },
    { 0xA8E0, 0xA8F1 },
    { 0xD7B0, 0xD7FF },
    { 0xFE00, 0xFE0F },
    { 0xFE20, 0xFE2F },
    { 0xFEFF, 0xFEFF },
    { 0x1F3FB, 0x1F3FF },
    { 0xE0001, 0xE007F },
    { 0xE0100, 0xE01EF },
};

// East Asian Wide and Fullwidth characters: Hangul, the CJK blocks, kana, fullwidth
// forms, and the emoji drawn in emoji presentation by default.
constexpr CodePointRange WIDE[] = {
    { 0x1100, 0x115F },
    { 0x231A, 0x231B },
    { 0x2329, 0x232A },
    { 0x23E9, 0x23EC },
    { 0x23F0, 0x23F0 },
    { 0x23F3, 0x23F3 },
    { 0x25FD, 0x25FE },
    { 0x2614, 0x2615 },
    { 0x2648, 0x2653 },
    { 0x267F, 0x267F },
    { 0x2693, 0x2693 },
    { 0x26A1, 0x26A1 },
    { 0x26AA, 0x26AB },
    { 0x26BD, 0x26BE },
    { 0x26C4, 0x26C5 },
    { 0x26CE, 0x26CE },
    { 0x26D4, 0x26D4 },
    { 0x26EA, 0x26EA },
    { 0x26F2, 0x26F3 },
    { 0x26F5, 0x26F5 },
    { 0x26FA, 0x26FA },
    { 0x26FD, 0x26FD },
    { 0x2705, 0x2705 },
    { 0x270A, 0x270B },
    { 0x2728, 0x2728 },
    { 0x274C, 0x274C },
    { 0x274E, 0x274E },
    { 0x2753, 0x2755 },
    { 0x2757, 0x2757 },
    { 0x2795, 0x2797 },
    { 0x27B0, 0x27B0 },
    { 0x27BF, 0x27BF },
    { 0x2B1B, 0x2B1C },
    { 0x2B50, 0x2B50 },
    { 0x2B55, 0x2B55 },
    { 0x2E80, 0x303E },
    { 0x3041, 0x33FF },
    { 0x3400, 0x4DBF },
    { 0x4E00, 0xA4CF },
    { 0xA960, 0xA97F },
    { 0xAC00, 0xD7A3 },
    { 0xF900, 0xFAFF },
    { 0xFE10, 0xFE19 },
    { 0xFE30, 0xFE6F },
    { 0xFF00, 0xFF60 },
    { 0xFFE0, 0xFFE6 },
    { 0x16FE0, 0x16FE4 },
    { 0x17000, 0x18CFF },
    { 0x1B000, 0x1B2FF },
    { 0x1F004, 0x1F004 },
    { 0x1F0CF, 0x1F0CF },
    { 0x1F18E, 0x1F18E },
    { 0x1F191, 0x1F19A },
    { 0x1F200, 0x1F202 },
    { 0x1F210, 0x1F23B },
    { 0x1F240, 0x1F248 },
    { 0x1F250, 0x1F251 },
    { 0x1F260, 0x1F265 },
    { 0x1F300, 0x1F320 },
    { 0x1F32D, 0x1F335 },
    { 0x1F337, 0x1F37C },
    { 0x1F37E, 0x1F393 },
    { 0x1F3A0, 0x1F3CA },
    { 0x1F3CF, 0x1F3D3 },
    { 0x1F3E0, 0x1F3F0 },
    { 0x1F3F4, 0x1F3F4 },
    { 0x1F3F8, 0x1F43E },
    { 0x1F440, 0x1F440 },
    { 0x1F442, 0x1F4FC },
    { 0x1F4FF, 0x1F53D },
    { 0x1F54B, 0x1F54E },
    { 0x1F550, 0x1F567 },
    { 0x1F57A, 0x1F57A },
    { 0x1F595, 0x1F596 },
    { 0x1F5A4, 0x1F5A4 },
    { 0x1F5FB, 0x1F64F },
    { 0x1F680, 0x1F6C5 },
    { 0x1F6CC, 0x1F6CC },
    { 0x1F6D0, 0x1F6D2 },
    { 0x1F6D5, 0x1F6D7 },
    { 0x1F6DC, 0x1F6DF },
    { 0x1F6EB, 0x1F6EC },
    { 0x1F6F4, 0x1F6FC },
    { 0x1F7E0, 0x1F7EB },
    { 0x1F7F0, 0x1F7F0 },
    { 0x1F90C, 0x1F93A },
    { 0x1F93C, 0x1F945 },
    { 0x1F947, 0x1F9FF },
    { 0x1FA70, 0x1FAFF },
    { 0x20000, 0x2FFFD },
    { 0x30000, 0x3FFFD },
};

constexpr bool ascending(std::span<const CodePointRange> table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].first > table[i].last)
            return false;
        if (i > 0 && table[i - 1].last >= table[i].first)
            return false;
    }
    return true;
}
static_assert(ascending(ZERO_WIDTH) && ascending(WIDE), "range tables must be ascending and disjoint");

// Widths of the Basic Multilingual Plane, two bits each, built from the tables at
// compile time: nearly every character of a real line is found without a search.
// The value 3 marks a character in neither table, one column wide.
class PlaneWidths {
public:
    constexpr PlaneWidths()
    {
        m_bits.fill(0xFF);
        for (auto& range : WIDE)
            set(range, 2);
        for (auto& range : ZERO_WIDTH)
            set(range, 0);
    }

    constexpr Column width(char32_t code_point) const
    {
        unsigned bits = (m_bits[code_point / 4] >> (code_point % 4 * 2)) & 3;
        return bits == 3 ? 1 : bits;
    }

private:
    constexpr void set(const CodePointRange& range, unsigned width)
    {
        for (char32_t c = range.first; c <= range.last && c <= 0xFFFF; ++c) {
            auto shift = c % 4 * 2;
            m_bits[c / 4] = static_cast<std::uint8_t>((m_bits[c / 4] & ~(3u << shift)) | (width << shift));
        }
    }

    std::array<std::uint8_t, 0x10000 / 4> m_bits {};
};

constexpr PlaneWidths PLANE_WIDTHS;

bool in_table(std::span<const CodePointRange> table, char32_t code_point)
{
    auto after = std::upper_bound(table.begin(), table.end(), code_point,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != table.begin() && code_point <= std::prev(after)->last;
}

// The columns of an ASCII byte other than a tab.
inline Column ascii_width(unsigned char byte)
{
    if (byte == 0)
        return NUL_WIDTH;
    return byte == '\r' ? CR_WIDTH : 1;
}

inline Column width_of(char32_t code_point)
{
    if (code_point < 0x80)
        return ascii_width(static_cast<unsigned char>(code_point));
    if (code_point < 0x300)
        return 1;
    if (code_point <= 0xFFFF)
        return PLANE_WIDTHS.width(code_point);
    if (code_point == INVALID_BYTE)
        return 1;
    if (in_table(ZERO_WIDTH, code_point))
        return 0;
    return in_table(WIDE, code_point) ? 2 : 1;
}

// Decodes the character at at, with available bytes (at least 1) from there on.
inline DecodedChar decode_bytes(const unsigned char* at, ByteCount available)
{
    auto continues = [&](ByteCount i, unsigned char low, unsigned char high) {
        return i < available && at[i] >= low && at[i] <= high;
    };
    unsigned char lead = at[0];
    if (lead < 0x80)
        return { lead, 1 };
    if (lead >= 0xC2 && lead <= 0xDF && continues(1, 0x80, 0xBF))
        return { char32_t(lead & 0x1F) << 6 | char32_t(at[1] & 0x3F), 2 };
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong form
        unsigned char high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
        if (continues(1, low, high) && continues(2, 0x80, 0xBF))
            return { char32_t(lead & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | char32_t(at[2] & 0x3F), 3 };
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80; // no overlong form
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
        if (continues(1, low, high) && continues(2, 0x80, 0xBF) && continues(3, 0x80, 0xBF))
            return { char32_t(lead & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12 | char32_t(at[2] & 0x3F) << 6
                    | char32_t(at[3] & 0x3F),
                4 };
    }
    return { INVALID_BYTE, 1 };
}

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Whether an 8-byte block holds no tab and nothing above 0x7F.
bool is_plain_ascii_block(const unsigned char* bytes)
{
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if (word & high_bits)
        return false;
    auto has_zero_byte = [&](std::uint64_t bytes) { return ((bytes - ones) & ~bytes & high_bits) != 0; };
    // XOR leaves a zero byte where the block holds the byte looked for.
    return !has_zero_byte(word ^ (ones * '\t')) && !has_zero_byte(word) && !has_zero_byte(word ^ (ones * '\r'));
}

// Walks a line cell by cell from its start (2), (3). Each character is decoded
// once: the one read while looking for marks is kept for the next cell.
class CellWalker {
public:
    explicit CellWalker(std::string_view line)
        : m_data(reinterpret_cast<const unsigned char*>(line.data()))
        , m_size(static_cast<ByteCount>(line.size()))
    {
    }

    bool at_end() const { return m_offset >= m_size; }

    TextCell next()
    {
        assert(!at_end() && "walked past the line's end");
        TextCell cell { m_offset, 1, m_column, 1 };
        unsigned char byte = m_data[m_offset];
        if (byte == '\t') {
            cell.width = TAB_STOP - m_column % TAB_STOP;
            return finish(cell);
        }
        if (byte >= 0x80) {
            auto decoded = take_decoded();
            cell.length = decoded.length;
            cell.width = std::max<Column>(1, width_of(decoded.code_point));
        } else {
            cell.width = ascii_width(byte);
        }
        while (cell.offset + cell.length < m_size && m_data[cell.offset + cell.length] >= 0x80) {
            ByteCount at = cell.offset + cell.length;
            auto mark = decode_bytes(m_data + at, m_size - at);
            if (mark.code_point == INVALID_BYTE || width_of(mark.code_point) != 0) {
                m_pending = mark;
                m_pending_offset = at;
                break;
            }
            cell.length += mark.length;
        }
        return finish(cell);
    }

    // Passes whole blocks of plain ASCII (4) while the block ends at or before
    // column_limit and byte_limit.
    void skip_plain_ascii(Column column_limit, ByteCount byte_limit)
    {
        while (m_offset + 8 <= m_size && m_column + 8 <= column_limit && m_offset + 8 <= byte_limit
            && is_plain_ascii_block(m_data + m_offset) && (m_offset + 8 == m_size || m_data[m_offset + 8] < 0x80)) {
            m_offset += 8;
            m_column += 8;
        }
    }

private:
    DecodedChar take_decoded()
    {
        if (m_pending_offset == m_offset)
            return m_pending;
        return decode_bytes(m_data + m_offset, m_size - m_offset);
    }

    TextCell finish(const TextCell& cell)
    {
        m_offset += cell.length;
        m_column += cell.width;
        return cell;
    }

    const unsigned char* m_data;
    ByteCount m_size;
    ByteCount m_offset = 0; // start of the next cell
    Column m_column = 0; // its first column
    DecodedChar m_pending { INVALID_BYTE, 1 }; // the character decoded at m_pending_offset
    ByteCount m_pending_offset = -1; // where m_pending starts; -1 for none
};

constexpr Column NO_LIMIT = std::numeric_limits<Column>::max();

// Whether column lies inside a character (not at its first column), tabs excepted.
bool splits_character(std::string_view line, Column column)
{
    CellWalker walker(line);
    walker.skip_plain_ascii(column, NO_LIMIT);
    while (!walker.at_end()) {
        auto cell = walker.next();
        if (cell.column + cell.width <= column)
            continue;
        return cell.column < column && line[static_cast<std::size_t>(cell.offset)] != '\t';
    }
    return false;
}

} // namespace

DecodedChar decode_char(std::string_view text, ByteCount offset)
{
    assert(offset >= 0 && offset < static_cast<ByteCount>(text.size()) && "decoding past the text");
    return decode_bytes(
        reinterpret_cast<const unsigned char*>(text.data()) + offset, static_cast<ByteCount>(text.size()) - offset);
}

ByteCount previous_char_start(std::string_view text, ByteCount offset)
{
    if (offset <= 0)
        return 0;
    ByteCount last = offset - 1;
    ByteCount lead = last;
    while (lead > 0 && last - lead < 3
        && is_continuation(static_cast<unsigned char>(text[static_cast<std::size_t>(lead)])))
        --lead;
    if (lead == last)
        return last;
    auto decoded = decode_char(text, lead);
    if (decoded.code_point != INVALID_BYTE && lead + decoded.length > last)
        return lead;
    return last; // (1): a continuation byte that no valid sequence covers
}

Column code_point_width(char32_t code_point)
{
    return width_of(code_point);
}

// The walk of CellWalker without the cells: the sum of their widths (3).
Column line_width(std::string_view line)
{
    auto data = reinterpret_cast<const unsigned char*>(line.data());
    auto size = static_cast<ByteCount>(line.size());
    Column column = 0;
    bool after_base = false; // a mark here joins the cell before it (2)
    for (ByteCount at = 0; at < size;) {
        if (at + 8 <= size && is_plain_ascii_block(data + at)) {
            column += 8;
            at += 8;
            after_base = true;
            continue;
        }
        if (data[at] < 0x80) {
            if (data[at] == '\t') {
                column += TAB_STOP - column % TAB_STOP;
                after_base = false;
            } else {
                column += ascii_width(data[at]);
                after_base = true;
            }
            ++at;
            continue;
        }
        auto decoded = decode_bytes(data + at, size - at);
        Column width = width_of(decoded.code_point);
        if (width > 0 || !after_base)
            column += std::max<Column>(1, width);
        after_base = true;
        at += decoded.length;
    }
    return column;
}

std::vector<TextCell> visible_cells(std::string_view line, Column first_column, Column column_count)
{
    std::vector<TextCell> cells;
    if (column_count <= 0)
        return cells;
    first_column = std::max<Column>(0, first_column);
    Column end = first_column + column_count;
    CellWalker walker(line);
    walker.skip_plain_ascii(first_column, NO_LIMIT);
    while (!walker.at_end()) {
        auto cell = walker.next();
        if (cell.column + cell.width <= first_column)
            continue;
        if (cell.column >= end)
            break;
        if (line[static_cast<std::size_t>(cell.offset)] == '\t') {
            Column visible_first = std::max(cell.column, first_column);
            cell.width = std::min(cell.column + cell.width, end) - visible_first;
            cell.column = visible_first;
        } else if (cell.column < first_column) {
            continue; // a wide character cut by the left edge
        }
        cells.push_back(cell);
    }
    return cells;
}

Column next_scroll_column(std::string_view line, Column column)
{
    // A zero byte's box is three columns wide: up to two columns may split it.
    Column next = std::max<Column>(0, column + 1);
    while (splits_character(line, next))
        ++next;
    return next;
}

Column previous_scroll_column(std::string_view line, Column column)
{
    if (column <= 0)
        return 0;
    Column previous = column - 1;
    while (previous > 0 && splits_character(line, previous))
        --previous;
    return previous;
}

std::vector<ColumnRange> span_columns(std::string_view line, std::span<const ByteSpan> spans)
{
    std::vector<ColumnRange> ranges;
    ranges.reserve(spans.size());
    CellWalker walker(line);
    TextCell cell { 0, 0, 0, 0 }; // the last cell taken from the walker; none yet
    for (auto& span : spans) {
        assert(span.length > 0 && span.offset + span.length <= static_cast<ByteCount>(line.size())
            && "span outside the line");
        if (cell.offset + cell.length <= span.offset)
            walker.skip_plain_ascii(NO_LIMIT, span.offset);
        while (cell.offset + cell.length <= span.offset)
            cell = walker.next();
        Column first = cell.column;
        ByteCount end = span.offset + span.length;
        if (cell.offset + cell.length < end)
            walker.skip_plain_ascii(NO_LIMIT, end - 1);
        while (cell.offset + cell.length < end)
            cell = walker.next();
        ranges.push_back({ first, cell.column + cell.width });
    }
    return ranges;
}

} // namespace view
