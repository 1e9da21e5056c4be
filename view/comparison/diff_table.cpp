// SPDX-License-Identifier: MIT
// Difference tables: storage with the cached filler-row sums, the parsers of the
// engine's command lines, and the reading of the engine's output.
//
// Invariants:
//  (1) m_records always ends with a terminator; size() is the index of the first
//      terminator, and every walk stops there.
//  (2) The cache (m_rows_before, m_real, the ascending flags) describes m_records
//      whenever m_cache_valid is set; changing a range clears it, a pick does not.
//  (3) first_reaching and first_starting_after answer exactly what a walk from
//      record 0 answers: a binary search is used only when the searched key never
//      decreases along the table.
#include "view/comparison/diff_table.h"

#include "engine/alert.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <memory>

namespace view {

DiffTable::DiffTable(std::vector<DiffRecord> records)
    : m_records(std::move(records))
{
    auto end = std::find_if(m_records.begin(), m_records.end(), [](auto& record) { return record.is_end(); });
    m_records.erase(end, m_records.end());
    m_records.push_back(DiffRecord {});
}

DiffIndex DiffTable::size() const
{
    rebuild_cache();
    return m_size;
}

const DiffRecord& DiffTable::operator[](DiffIndex k) const
{
    static const DiffRecord terminator {};
    assert(k >= 0 && "negative difference index");
    if (k < 0 || static_cast<std::size_t>(k) >= m_records.size())
        return terminator;
    return m_records[static_cast<std::size_t>(k)];
}

void DiffTable::set(DiffIndex k, std::int32_t first, std::int32_t last)
{
    assert(k >= 0 && "negative difference index");
    auto index = static_cast<std::size_t>(k);
    if (index + 1 >= m_records.size())
        m_records.resize(index + 2);
    m_records[index].first = first;
    m_records[index].last = last;
    m_cache_valid = false;
}

void DiffTable::set_picked(DiffIndex k, bool picked)
{
    assert(k >= 0 && static_cast<std::size_t>(k) < m_records.size() && "pick outside the table");
    std::uint16_t& flag = m_records[static_cast<std::size_t>(k)].picked;
    std::uint16_t value = picked ? 1 : 0;
    if (flag != value)
        ++m_pick_changes;
    flag = value;
}

std::int64_t DiffTable::rows_before(DiffIndex k) const
{
    rebuild_cache();
    assert(k >= 0 && k <= m_size && "row sum past the terminator");
    return m_rows_before[static_cast<std::size_t>(std::clamp(k, 0, m_size))];
}

void DiffTable::rebuild_cache() const
{
    if (m_cache_valid)
        return;
    assert(!m_records.empty() && m_records.back().is_end() && "(1)");
    m_size = 0;
    while (!m_records[static_cast<std::size_t>(m_size)].is_end())
        ++m_size;
    m_rows_before.assign(static_cast<std::size_t>(m_size) + 1, 0);
    m_real.clear();
    m_last_ascending = true;
    m_sum_ascending = true;
    m_first_ascending = true;
    std::int64_t rows = 0;
    std::int64_t previous_first = LLONG_MIN;
    std::int64_t previous_last = LLONG_MIN;
    std::int64_t previous_sum = LLONG_MIN;
    for (DiffIndex k = 0; k < m_size; ++k) {
        m_rows_before[static_cast<std::size_t>(k)] = rows;
        auto& record = m_records[static_cast<std::size_t>(k)];
        if (record.is_none())
            continue;
        m_real.push_back(k);
        std::int64_t last = record.last;
        if (last < previous_last)
            m_last_ascending = false;
        if (rows + last < previous_sum)
            m_sum_ascending = false;
        if (record.first < previous_first)
            m_first_ascending = false;
        previous_first = record.first;
        previous_last = last;
        previous_sum = rows + last;
        rows += last - record.first + 1;
    }
    m_rows_before[static_cast<std::size_t>(m_size)] = rows;
    m_cache_valid = true;
}

DiffIndex DiffTable::first_reaching(std::int64_t position, PositionKind kind) const
{
    rebuild_cache();
    bool with_row_sums = kind == PositionKind::DisplayRow;
    auto key = [&](DiffIndex k) {
        std::int64_t last = m_records[static_cast<std::size_t>(k)].last;
        return with_row_sums ? m_rows_before[static_cast<std::size_t>(k)] + last : last;
    };
    if (with_row_sums ? m_sum_ascending : m_last_ascending) {
        auto found = std::partition_point(m_real.begin(), m_real.end(), [&](DiffIndex k) { return key(k) < position; });
        return found == m_real.end() ? m_size : *found;
    }
    for (DiffIndex k : m_real) {
        if (key(k) >= position)
            return k;
    }
    return m_size;
}

DiffIndex DiffTable::first_starting_after(std::int64_t line) const
{
    rebuild_cache();
    auto first = [&](DiffIndex k) { return std::int64_t { m_records[static_cast<std::size_t>(k)].first }; };
    if (m_first_ascending) {
        auto found = std::partition_point(m_real.begin(), m_real.end(), [&](DiffIndex k) { return first(k) <= line; });
        return found == m_real.end() ? m_size : *found;
    }
    for (DiffIndex k : m_real) {
        if (first(k) > line)
            return k;
    }
    return m_size;
}

// ---------------------------------------------------------------------------
// Command lines

namespace {

// The number at the start of text as "%ld" reads it (leading white space, a sign,
// digits), saturated to 32 bits; 0 when there is none.
std::int64_t leading_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t { INT32_MAX } + 1);
    value = negative ? -value : value;
    return std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
}

struct Range {
    std::int64_t first;
    std::int64_t last;
};

// One side of a command: "a,b" or a single number standing for both ends.
Range read_range(std::string_view part)
{
    auto comma = part.find(',');
    if (comma == std::string_view::npos) {
        auto number = leading_number(part);
        return { number, number };
    }
    return { leading_number(part), leading_number(part.substr(comma + 1)) };
}

struct Sides {
    std::string_view left;
    std::string_view right;
};

Sides cut_at(std::string_view line, char letter)
{
    auto at = line.find(letter);
    assert(at != std::string_view::npos && "command letter missing");
    return { line.substr(0, at), line.substr(at + 1) };
}

std::int32_t narrow(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A range of a table. Lines are numbered from 1, and every range a correct engine
// run gives (own lines, and filler rows standing before a line) starts at 1 or more.
// A malformed command line can give less: kept as they are, -1 and -2 would read as
// a terminator or as DIFF_NONE and end one table before the other three, and a
// filler block "before line 0" would stand above the first row, where its rows
// belong to no difference. Such numbers are taken as 1.
void set_range(DiffTable& table, DiffIndex k, std::int64_t first, std::int64_t last)
{
    table.set(k, narrow(std::max<std::int64_t>(first, 1)), narrow(std::max<std::int64_t>(last, 1)));
}

void set_none(DiffTable& table, DiffIndex k)
{
    table.set(k, DIFF_NONE, DIFF_NONE);
}

// An add or delete: one file has the lines, the other as many filler rows standing
// before its line after + 1; neither has a part of the other kind.
void set_one_sided(DiffTable& own, DiffTable& filler_side, DiffTable& own_none, DiffTable& filler_none, DiffIndex k,
    Range lines, std::int64_t after)
{
    set_none(own_none, k);
    set_none(filler_none, k);
    set_range(own, k, lines.first, lines.last);
    set_range(filler_side, k, after + 1, after + 1 + (lines.last - lines.first));
}

} // namespace

void parse_add_command(std::string_view line, DiffIndex k, DiffTableSet& tables)
{
    auto [left, right] = cut_at(line, 'a');
    set_one_sided(tables.own2, tables.fill1, tables.own1, tables.fill2, k, read_range(right), leading_number(left));
}

void parse_delete_command(std::string_view line, DiffIndex k, DiffTableSet& tables)
{
    auto [left, right] = cut_at(line, 'd');
    set_one_sided(tables.own1, tables.fill2, tables.own2, tables.fill1, k, read_range(left), leading_number(right));
}

void parse_change_command(std::string_view line, DiffIndex k, DiffTableSet& tables)
{
    auto [left, right] = cut_at(line, 'c');
    auto old_lines = read_range(left);
    auto new_lines = read_range(right);
    set_range(tables.own1, k, old_lines.first, old_lines.last);
    set_range(tables.own2, k, new_lines.first, new_lines.last);
    auto left_span = old_lines.last - old_lines.first;
    auto right_span = new_lines.last - new_lines.first;
    if (right_span > left_span) {
        set_range(tables.fill1, k, old_lines.last, old_lines.last + right_span - left_span - 1);
        set_none(tables.fill2, k);
    } else if (right_span < left_span) {
        set_range(tables.fill2, k, new_lines.last, new_lines.last + left_span - right_span - 1);
        set_none(tables.fill1, k);
    } else {
        set_none(tables.fill1, k);
        set_none(tables.fill2, k);
    }
}

// ---------------------------------------------------------------------------
// The engine's output

static bool is_identical_verdict(std::string_view line)
{
    return line.starts_with("Files") && line.find("identical") != std::string_view::npos;
}

std::optional<DiffTableSet> read_engine_output(std::FILE* stream)
{
    DiffTableSet tables;
    DiffIndex k = 0;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    // getline's buffer is released on every way out, a failed table growth included.
    std::unique_ptr<char*, void (*)(char**)> release(&buffer, [](char** owned) { std::free(*owned); });
    for (;;) {
        // Whole lines of any length, zero bytes and Ctrl-Z included: a hunk's text
        // must never be cut into pieces that could pass for command lines.
        auto length = ::getline(&buffer, &capacity, stream);
        if (length < 0)
            break;
        std::string_view line(buffer, static_cast<std::size_t>(length));
        if (line.ends_with('\n'))
            line.remove_suffix(1);
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            if (is_identical_verdict(line))
                return std::nullopt;
            continue;
        }
        if (line.find('a') != std::string_view::npos)
            parse_add_command(line, k, tables);
        else if (line.find('c') != std::string_view::npos)
            parse_change_command(line, k, tables);
        else if (line.find('d') != std::string_view::npos)
            parse_delete_command(line, k, tables);
        else
            continue; // not a command: counting it would leave a terminator mid-table
        ++k;
    }
    return tables;
}

} // namespace view
