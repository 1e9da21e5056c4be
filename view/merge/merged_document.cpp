// SPDX-License-Identifier: MIT
// The merged document's slots: deriving them from the tables and picks, following
// the picks, the user's edits, rendering and writing.
#include "view/merge/merged_document.h"

#include "engine/alert.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/file_replace.h"
#include "view/merge/merge_decisions.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace view {

namespace {

// The bits of a slot's signature, the pick state its lines were derived from. CONFLICT stands
// alone; the other two may be combined, so 6 means File 1's lines followed by File 2's, and 0 a
// decided difference that contributes no lines.
constexpr std::uint8_t CONFLICT = 1;
constexpr std::uint8_t LEFT_TAKEN = 2;
constexpr std::uint8_t RIGHT_TAKEN = 4;

// The base's lines facing File 1's lines [from, to) (0-based bounds): each bound
// outside File 1's changed ranges keeps its offset from the base; a bound inside
// one moves out to that range's edge, so the base's whole version is shown.
std::pair<LineNumber, LineNumber> base_range(const BaseText& base, LineNumber from, LineNumber to)
{
    // Table records count lines from 1 with both ends included, while the bounds here count from 0
    // with the end excluded. So a record 5 to 7 becomes [4, 7): first loses one, last stays.
    LineNumber count = base.lines.line_count();
    if (!base.against_file1) // the two are identical
        return { std::clamp<LineNumber>(from, 0, count),
            std::clamp<LineNumber>(to, std::clamp<LineNumber>(from, 0, count), count) };
    const DiffTable& own_base = base.against_file1->own1;
    const DiffTable& own_file1 = base.against_file1->own2;
    LineNumber base_cursor = 0; // bounds just after the last hunk, in the base
    LineNumber file_cursor = 0; // and in File 1
    LineNumber mapped_from = -1;
    LineNumber mapped_to = -1;
    for (DiffIndex j = 0; j < own_base.size() || j < own_file1.size(); ++j) {
        const DiffRecord& b = own_base[j];
        const DiffRecord& f = own_file1[j];
        if (b.is_end() || f.is_end())
            break;
        if (b.is_none() && f.is_none())
            continue;
        // A side without lines sits where the common stretch before the hunk ends.
        LineNumber bs = b.is_none() ? base_cursor + (f.first - 1 - file_cursor) : b.first - 1;
        // Uses bs, so it must come after it. At most one of the two sides is none here, since a
        // pair without lines on both sides was skipped above, so the two formulas do not depend on
        // each other.
        LineNumber fs = f.is_none() ? file_cursor + (bs - base_cursor) : f.first - 1;
        LineNumber be = b.is_none() ? bs : b.last;
        LineNumber fe = f.is_none() ? fs : f.last;
        // The two bounds treat a hunk's end differently. A start equal to fe already belongs to
        // the common stretch after the hunk and waits for the next round, while an end equal to fe
        // still closes this hunk and takes be.
        if (mapped_from < 0 && from <= fs)
            mapped_from = base_cursor + (from - file_cursor);
        else if (mapped_from < 0 && from < fe)
            mapped_from = bs;
        if (mapped_to < 0 && to <= fs)
            mapped_to = base_cursor + (to - file_cursor);
        else if (mapped_to < 0 && to <= fe && to > fs)
            mapped_to = be;
        base_cursor = be;
        file_cursor = fe;
    }
    // A bound still at -1 lies after the last hunk, where the distance from the cursors is the
    // same in both files.
    if (mapped_from < 0)
        mapped_from = base_cursor + (from - file_cursor);
    if (mapped_to < 0)
        mapped_to = base_cursor + (to - file_cursor);
    mapped_from = std::clamp<LineNumber>(mapped_from, 0, count);
    // Clamping the end to the start keeps the range from having a negative length.
    mapped_to = std::clamp<LineNumber>(mapped_to, mapped_from, count);
    return { mapped_from, mapped_to };
}

// An empty text counts as written: fwrite returns 0, which equals the size asked for.
bool write_bytes(std::FILE* stream, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

} // namespace

// Keeps a pointer to comparison as well as to base, because pieces hold only line positions and
// are read from the stores on demand. Both must outlive the document's use of them.
void MergedDocument::build(const Comparison& comparison, Names names, const BaseText* base)
{
    m_comparison = &comparison;
    m_base = base;
    m_names = std::move(names);
    m_differences = comparison.difference_count();
    // Set before the loop, since derive reads m_gap_lines and m_differences. A negative line count
    // is taken as no lines.
    m_gap_lines = std::max<LineNumber>(comparison.file1.line_count, 0);
    m_tail.clear();
    m_slots.clear();
    m_slots.reserve(static_cast<std::size_t>(2 * m_differences + 1));
    // Two differences give units 0 to 4: gaps at 0, 2 and 4, differences at 1 and 3. Without
    // differences the single unit 0 remains.
    for (std::int32_t unit = 0; unit <= 2 * m_differences; ++unit)
        m_slots.push_back(derive(unit));
    recount();
}

// Reads the picks as they are now, whereas Slot::signature holds them as they were at derivation;
// follow_picks compares the two to find what is out of date.
std::uint8_t MergedDocument::signature_of(DiffIndex k) const
{
    const Comparison& comparison = *m_comparison;
    if (difference_unresolved(comparison, k))
        return CONFLICT;
    const DiffRecord& own1 = (*comparison.file1.own_lines)[k];
    const DiffRecord& own2 = (*comparison.file2.own_lines)[k];
    std::uint8_t signature = 0;
    // Picking a side that has no lines sets no bit, as it adds nothing to the text. Adding such a
    // side to an existing pick therefore leaves the signature, and with it the slot, unchanged.
    if (own1.picked && !own1.is_none())
        signature |= LEFT_TAKEN;
    if (own2.picked && !own2.is_none())
        signature |= RIGHT_TAKEN;
    return signature;
}

// Builds the slot of one unit from the tables without changing the document. as_conflict forces
// the conflict block whatever the picks say, which conflict_block_text relies on.
MergedDocument::Slot MergedDocument::derive(std::int32_t unit, bool as_conflict) const
{
    const Comparison& comparison = *m_comparison;
    Slot slot;
    slot.first_unit = slot.last_unit = unit;
    // Runs without lines are dropped, so an empty gap or side leaves no piece behind and a
    // negative count cannot reduce slot.lines.
    auto add = [&slot](Source source, LineNumber from, LineNumber count) {
        if (count > 0 || source == Source::Marker)
            slot.pieces.push_back({ source, from, std::max<LineNumber>(count, 0) });
        slot.lines += std::max<LineNumber>(count, 0);
    };
    // The text goes in first, because a marker piece's from is the index of its text in
    // slot.texts.
    auto marker = [&slot, &add](std::string text) {
        slot.texts.push_back(std::move(text));
        add(Source::Marker, static_cast<LineNumber>(slot.texts.size() - 1), 1);
    };
    LineNumber count1 = std::max<LineNumber>(comparison.file1.line_count, 0);
    LineNumber count2 = std::max<LineNumber>(comparison.file2.line_count, 0);
    if (unit % 2 == 0) {
        // Gap g: File 1's common lines between difference g - 1 and difference g.
        DiffIndex g = unit / 2;
        if (m_differences == 0) {
            add(Source::Left, 0, m_gap_lines);
            return slot;
        }
        LineNumber from = g == 0 ? 0 : difference_last_line(comparison.file1, g - 1);
        LineNumber to = g == m_differences ? count1 : difference_first_line(comparison.file1, g) - 1;
        to = std::min(to, count1);
        add(Source::Left, from, to - from);
        return slot;
    }
    DiffIndex k = unit / 2;
    slot.signature = as_conflict ? CONFLICT : signature_of(k);
    const DiffRecord& own1 = (*comparison.file1.own_lines)[k];
    const DiffRecord& own2 = (*comparison.file2.own_lines)[k];
    // Turns a record into a 0-based start and a count, cut to the file's length: first 5 and last
    // 7 give { 4, 3 }.
    auto range = [](const DiffRecord& own, LineNumber count) -> std::pair<LineNumber, LineNumber> {
        if (own.is_none() || own.is_end())
            return { 0, 0 };
        LineNumber from = std::clamp<LineNumber>(own.first - 1, 0, count);
        return { from, std::clamp<LineNumber>(own.last, from, count) - from };
    };
    auto [left_from, left_count] = range(own1, count1);
    auto [right_from, right_count] = range(own2, count2);
    if (slot.signature & CONFLICT) {
        marker("<<<<<<< " + m_names.left);
        add(Source::Left, left_from, left_count);
        if (m_base) {
            // left_from cannot serve here: it is 0 when File 1 has no lines in this difference,
            // which would point at the top of the file instead of the place of the difference.
            LineNumber from = difference_first_line(comparison.file1, k) - 1;
            auto [base_from, base_to] = base_range(*m_base, from, from + left_count);
            marker("||||||| base");
            add(Source::Base, base_from, base_to - base_from);
        }
        marker("=======");
        add(Source::Right, right_from, right_count);
        marker(">>>>>>> " + m_names.right);
        return slot;
    }
    // With both bits set, File 1's lines come before File 2's. With neither, the slot stays empty
    // but still stands for its unit, so the units remain complete.
    if (slot.signature & LEFT_TAKEN)
        add(Source::Left, left_from, left_count);
    if (slot.signature & RIGHT_TAKEN)
        add(Source::Right, right_from, right_count);
    return slot;
}

// Rebuilds the running totals that line lookups search, so it must follow a change to m_slots or
// to a slot's line count. Slots of 3, 0 and 2 lines start at 0, 3 and 3, with 5 lines in total.
void MergedDocument::recount()
{
    m_first_line.resize(m_slots.size());
    DocumentLine line = 0;
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        m_first_line[s] = line;
        line += m_slots[s].lines;
    }
    m_line_count = line;
}

// Compares stored signatures with the present picks and re-derives only what differs. With another
// comparison, or a changed number of differences, the units no longer match and nothing is done;
// build has to run first.
std::vector<LineChange> MergedDocument::follow_picks(const Comparison& comparison, std::vector<Edit>* replaced_typing)
{
    std::vector<LineChange> changes;
    if (m_comparison != &comparison || comparison.difference_count() != m_differences)
        return changes;
    // m_first_line keeps the old starts during the loop, and shift carries them into the new text.
    // If a 7-line block becomes 2 lines, shift is -5, and a later change whose old start was 30 is
    // reported at 25.
    DocumentLine shift = 0;
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        Slot& slot = m_slots[s];
        DocumentLine first = m_first_line[s] + shift;
        if (slot.typed) {
            bool picked_since = false;
            // first_unit | 1 is the first difference unit at or after the slot's start: 2 gives 3,
            // and 3 stays 3. Typed text over a single gap has no such unit, so picks leave it
            // alone. A difference without a recorded state counts as picked since.
            for (std::int32_t unit = slot.first_unit | 1, i = 0; unit <= slot.last_unit; unit += 2, ++i)
                picked_since = picked_since || static_cast<std::size_t>(i) >= slot.typed_over.size()
                    || slot.typed_over[static_cast<std::size_t>(i)] != signature_of(unit / 2);
            if (!picked_since)
                continue;
            Edit edit;
            // The index is that of the slot list after the replacements made earlier in this loop,
            // so several edits from one call have to be undone last to first.
            edit.at = s;
            edit.tail_before = edit.tail_after = m_tail;
            edit.before = { slot };
            DocumentLine added = 0;
            for (std::int32_t unit = slot.first_unit; unit <= slot.last_unit; ++unit) {
                edit.after.push_back(derive(unit));
                added += edit.after.back().lines;
            }
            changes.push_back({ first, slot.lines, added });
            // Has to read slot.lines before the erase below, after which the reference slot no
            // longer refers to the typed slot.
            shift += added - slot.lines;
            m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(s));
            m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(s), edit.after.begin(), edit.after.end());
            // Placeholder starts keep m_first_line in step with the longer slot list, so the slots
            // still to come find their own old starts. One typed slot that becomes three gets two
            // zeros, which recount replaces.
            m_first_line.insert(m_first_line.begin() + static_cast<std::ptrdiff_t>(s), edit.after.size() - 1, 0);
            s += edit.after.size() - 1;
            if (replaced_typing)
                replaced_typing->push_back(std::move(edit));
            continue;
        }
        // A gap shows common lines, which do not depend on picks.
        if (slot.first_unit % 2 == 0)
            continue;
        DiffIndex k = slot.first_unit / 2;
        // Equal signatures mean equal text, as names, base and tables are those given to build.
        if (signature_of(k) == slot.signature)
            continue;
        Slot fresh = derive(slot.first_unit);
        changes.push_back({ first, slot.lines, fresh.lines });
        shift += fresh.lines - slot.lines;
        slot = std::move(fresh);
    }
    if (!changes.empty())
        recount();
    return changes;
}

std::size_t MergedDocument::slot_of_line(DocumentLine line) const
{
    // The last slot starting at or before line that holds lines there; empty slots
    // before it are passed over.
    auto after = std::upper_bound(m_first_line.begin(), m_first_line.end(), line);
    std::size_t s = static_cast<std::size_t>(std::distance(m_first_line.begin(), after));
    s = s == 0 ? 0 : s - 1;
    while (s > 0 && m_slots[s].lines == 0)
        --s;
    return s;
}

// Finds the last slot whose first_unit is not beyond unit; as the slots cover the units without
// holes, that slot holds it. A typed slot over units 1 to 3 is found for 2 as well. Needs a built
// document and a unit of at least 0.
std::size_t MergedDocument::slot_of_unit(std::int32_t unit) const
{
    auto it = std::upper_bound(
        m_slots.begin(), m_slots.end(), unit, [](std::int32_t u, const Slot& slot) { return u < slot.first_unit; });
    return static_cast<std::size_t>(std::distance(m_slots.begin(), it)) - 1;
}

// Returns a view into a line store or into slot.texts, so it must not be kept past a change of
// either. i is not checked against piece.count; callers stay below it.
std::string_view MergedDocument::piece_line(const Slot& slot, const Piece& piece, LineNumber i) const
{
    switch (piece.source) {
    case Source::Left: return m_comparison->file1.lines->line(piece.from + i);
    case Source::Right: return m_comparison->file2.lines->line(piece.from + i);
    case Source::Base: return m_base->lines.line(piece.from + i);
    case Source::Marker:
    case Source::Typed: return slot.texts[static_cast<std::size_t>(piece.from + i)];
    }
    return {};
}

// Copies the lines, so the result stays valid when the slots it came from are replaced.
void MergedDocument::collect_lines(const Slot& slot, std::vector<std::string>& out) const
{
    for (const Piece& piece : slot.pieces)
        for (LineNumber i = 0; i < piece.count; ++i)
            out.emplace_back(piece_line(slot, piece, i));
}

// The line of the pane's text at index: a document line, or the tail after them.
std::string_view MergedDocument::pane_line(DocumentLine index) const
{
    return index == m_line_count ? std::string_view(m_tail) : line(index);
}

MergedDocument::Edit MergedDocument::replace_lines(
    DocumentLine first, DocumentLine removed, const std::vector<std::string>& given)
{
    Edit edit;
    // The extra one admits the tail, which is addressed as line m_line_count.
    if (m_slots.empty() || removed < 0 || first < 0 || first + removed > m_line_count + 1)
        return edit;
    // An editor may name unchanged lines around a change: they are left out, so
    // that only the slots whose lines changed become typed.
    std::size_t lead = 0;
    std::size_t trail = given.size();
    // Replacing a, b, c with a, x, c shrinks to replacing b with x. Replacing a with a, x leaves
    // nothing to remove and becomes an insertion after a.
    while (removed > 0 && lead < trail && pane_line(first) == given[lead]) {
        ++first;
        --removed;
        ++lead;
    }
    while (removed > 0 && lead < trail && pane_line(first + removed - 1) == given[trail - 1]) {
        --removed;
        --trail;
    }
    std::vector<std::string> new_lines(
        given.begin() + static_cast<std::ptrdiff_t>(lead), given.begin() + static_cast<std::ptrdiff_t>(trail));
    // This edit holds no slots and two empty tails, so changes_anything() is false for it.
    if (removed == 0 && new_lines.empty())
        return edit;
    if (removed == 0) {
        // Lines put in between two lines join the slot of the line before them,
        // unless that line ends a conflict block: then the slot after them.
        bool after_block = first > 0 && first < m_line_count && origin(first - 1) == LineOrigin::Marker
            && slot_of_line(first - 1) != slot_of_line(first);
        bool at_start = first == 0 || after_block;
        DocumentLine joined = at_start ? first : first - 1;
        // An insertion is turned into the replacement of one neighbouring line by itself plus the
        // new lines, so the code below can count on at least one removed line. In an empty
        // document that neighbour is the tail.
        if (at_start)
            new_lines.push_back(std::string(pane_line(joined)));
        else
            new_lines.insert(new_lines.begin(), std::string(pane_line(joined)));
        first = joined;
        removed = 1;
    }
    DocumentLine last = first + removed - 1; // the last line replaced; m_line_count is the tail
    bool tail_replaced = last == m_line_count;
    DocumentLine last_ended = std::min(last, m_line_count - 1);
    // The slots touched: those holding first .. last_ended; an edit of the tail alone
    // joins the last slot that holds lines.
    std::size_t s0 = slot_of_line(std::min(first, std::max<DocumentLine>(m_line_count - 1, 0)));
    // last_ended is below first when the tail alone is replaced; the edit then stays with s0.
    std::size_t s1 = last_ended >= first ? slot_of_line(last_ended) : s0;
    // The slots after the last one holding lines are empty, so this adds no text to the typed
    // slot, but it does put their units under it.
    if (tail_replaced)
        s1 = m_slots.size() - 1;
    edit.at = s0;
    // The old tail and slots are saved before anything is overwritten; undo has no other source
    // for them.
    edit.tail_before = m_tail;
    edit.before.assign(
        m_slots.begin() + static_cast<std::ptrdiff_t>(s0), m_slots.begin() + static_cast<std::ptrdiff_t>(s1) + 1);
    std::vector<std::string> lines;
    for (std::size_t s = s0; s <= s1; ++s)
        collect_lines(m_slots[s], lines);
    DocumentLine base = m_first_line[s0];
    DocumentLine at = std::clamp<DocumentLine>(first - base, 0, static_cast<DocumentLine>(lines.size()));
    DocumentLine end = std::clamp<DocumentLine>(last_ended + 1 - base, at, static_cast<DocumentLine>(lines.size()));
    std::vector<std::string> typed(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.begin() + at));
    typed.insert(typed.end(), new_lines.begin(), new_lines.end());
    // Whatever now comes last loses its line feed and becomes the tail. Removing an empty tail
    // after lines a and b leaves a as a line and b as the tail, which is how deleting the last
    // line feed works.
    if (tail_replaced) {
        m_tail = typed.empty() ? std::string() : std::move(typed.back());
        if (!typed.empty())
            typed.pop_back();
    }
    typed.insert(typed.end(), std::make_move_iterator(lines.begin() + end), std::make_move_iterator(lines.end()));

    Slot slot;
    // The new slot takes over the units from the first touched slot to the last, which keeps the
    // row of units complete. Both ends are read before the erase below.
    slot.first_unit = m_slots[s0].first_unit;
    slot.last_unit = m_slots[s1].last_unit;
    slot.typed = true;
    slot.texts = std::move(typed);
    slot.lines = static_cast<DocumentLine>(slot.texts.size());
    slot.pieces.push_back({ Source::Typed, 0, static_cast<LineNumber>(slot.lines) });
    // Stored in unit order, the order in which follow_picks reads the states back. They are the
    // picks the typed text answers, and the text stands until one of them changes.
    for (std::int32_t unit = slot.first_unit | 1; unit <= slot.last_unit; unit += 2)
        slot.typed_over.push_back(signature_of(unit / 2));
    // Erases the touched slots after s0; s0 itself is overwritten next. With a single touched slot
    // nothing is erased.
    m_slots.erase(
        m_slots.begin() + static_cast<std::ptrdiff_t>(s0) + 1, m_slots.begin() + static_cast<std::ptrdiff_t>(s1) + 1);
    m_slots[s0] = std::move(slot);
    recount();
    edit.after = { m_slots[s0] };
    edit.tail_after = m_tail;
    return edit;
}

// Swaps one side of the edit for the other at edit.at. Only the range is checked, not the
// contents, so edits must be undone in reverse order and redone in the original one. Slots come
// back with their old signatures, which the next follow_picks compares with the picks of that
// moment.
MergedDocument::Applied MergedDocument::apply(const Edit& edit, bool undo)
{
    const std::vector<Slot>& from = undo ? edit.after : edit.before;
    const std::vector<Slot>& to = undo ? edit.before : edit.after;
    Applied applied;
    if (edit.at + from.size() > m_slots.size())
        return applied;
    // Taken before the slots change, while m_first_line still describes the text the pane is
    // showing.
    DocumentLine first = edit.at < m_first_line.size() ? m_first_line[edit.at] : m_line_count;
    DocumentLine removed = 0;
    DocumentLine added = 0;
    for (const Slot& slot : from)
        removed += slot.lines;
    for (const Slot& slot : to)
        added += slot.lines;
    auto at = m_slots.begin() + static_cast<std::ptrdiff_t>(edit.at);
    at = m_slots.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    m_slots.insert(at, to.begin(), to.end());
    const std::string& tail = undo ? edit.tail_before : edit.tail_after;
    applied.tail_changed = tail != m_tail;
    m_tail = tail;
    recount();
    applied.lines = { first, removed, added };
    return applied;
}

// An estimate for weighing an edit's memory: it counts the lengths of texts and pieces, not spare
// capacity or typed_over.
std::size_t MergedDocument::Edit::byte_size() const
{
    std::size_t bytes = sizeof(Edit) + tail_before.size() + tail_after.size();
    for (const auto* slots : { &before, &after })
        for (const Slot& slot : *slots) {
            bytes += sizeof(Slot) + slot.pieces.size() * sizeof(Piece);
            for (const std::string& text : slot.texts)
                bytes += sizeof(std::string) + text.size();
        }
    return bytes;
}

// Out of range gives an empty view, which looks the same as an empty line; the tail is reached
// through pane_line or tail() instead.
std::string_view MergedDocument::line(DocumentLine index) const
{
    if (index < 0 || index >= m_line_count)
        return {};
    const Slot& slot = m_slots[slot_of_line(index)];
    DocumentLine offset = index - m_first_line[static_cast<std::size_t>(&slot - m_slots.data())];
    // Walks the pieces, taking off their counts. In a block without a base, with two File 1 lines
    // and one File 2 line, offset 4 drops to 3, 1 and 0 and lands on the File 2 line.
    for (const Piece& piece : slot.pieces) {
        if (offset < piece.count)
            return piece_line(slot, piece, static_cast<LineNumber>(offset));
        offset -= piece.count;
    }
    return {};
}

LineOrigin MergedDocument::origin(DocumentLine index) const
{
    // The tail has index m_line_count and so is reported as Typed here.
    if (index < 0 || index >= m_line_count)
        return LineOrigin::Typed;
    std::size_t s = slot_of_line(index);
    const Slot& slot = m_slots[s];
    if (slot.typed)
        return LineOrigin::Typed;
    // Gap lines are read from File 1's store but belong to both files, so the slot decides this,
    // not the piece's source.
    if (slot.first_unit % 2 == 0)
        return LineOrigin::Both;
    DocumentLine offset = index - m_first_line[s];
    for (const Piece& piece : slot.pieces) {
        if (offset < piece.count) {
            switch (piece.source) {
            case Source::Left: return LineOrigin::Left;
            case Source::Right: return LineOrigin::Right;
            case Source::Base: return LineOrigin::Base;
            case Source::Marker: return LineOrigin::Marker;
            case Source::Typed: return LineOrigin::Typed;
            }
        }
        offset -= piece.count;
    }
    return LineOrigin::Typed;
}

std::string MergedDocument::text_of_lines(DocumentLine first, DocumentLine count) const
{
    std::string text;
    first = std::max<DocumentLine>(first, 0);
    DocumentLine end = std::min(first + count, m_line_count);
    if (first >= end)
        return text;
    std::size_t s = slot_of_line(first);
    // Searches for the slot once and then walks on from its start, skipping the lines before
    // first, instead of looking up one line at a time.
    DocumentLine line = m_first_line[s];
    for (; s < m_slots.size() && line < end; ++s) {
        const Slot& slot = m_slots[s];
        for (const Piece& piece : slot.pieces) {
            for (LineNumber i = 0; i < piece.count; ++i, ++line) {
                if (line < first)
                    continue;
                if (line >= end)
                    return text;
                text += piece_line(slot, piece, i);
                text += '\n';
            }
        }
    }
    return text;
}

std::string MergedDocument::pane_text() const
{
    return text_of_lines(0, m_line_count) + m_tail;
}

// Answers from the slot as last derived; a pick made since shows after follow_picks.
bool MergedDocument::is_conflict(DiffIndex k) const
{
    if (k < 0 || k >= m_differences)
        return false;
    const Slot& slot = m_slots[slot_of_unit(2 * k + 1)];
    return !slot.typed && (slot.signature & CONFLICT) != 0;
}

bool MergedDocument::is_typed(DiffIndex k) const
{
    return k >= 0 && k < m_differences && m_slots[slot_of_unit(2 * k + 1)].typed;
}

// A derived slot covers one unit, so counting slots counts differences; gaps keep signature 0 and
// do not match.
DiffIndex MergedDocument::conflict_count() const
{
    DiffIndex count = 0;
    for (const Slot& slot : m_slots)
        count += !slot.typed && (slot.signature & CONFLICT) ? 1 : 0;
    return count;
}

std::pair<DocumentLine, DocumentLine> MergedDocument::difference_lines(DiffIndex k) const
{
    if (k < 0 || k >= m_differences)
        return { 0, 0 };
    // Differences under one typed slot share the same answer. A difference decided for a side
    // without lines gives its position and a count of 0.
    std::size_t s = slot_of_unit(2 * k + 1);
    return { m_first_line[s], m_slots[s].lines };
}

DiffIndex MergedDocument::difference_at(DocumentLine line) const
{
    if (m_slots.empty() || m_differences == 0)
        return -1;
    auto after = std::upper_bound(m_first_line.begin(), m_first_line.end(), line);
    std::size_t s = static_cast<std::size_t>(std::distance(m_first_line.begin(), after));
    s = s == 0 ? 0 : s - 1;
    // A gap belongs to the difference before it; a slot's last unit names the
    // difference a typed stretch ends with.
    std::int32_t unit = line >= m_first_line[s] + m_slots[s].lines && s + 1 < m_slots.size() ? m_slots[s + 1].first_unit
                                                                                             : m_slots[s].first_unit;
    // A gap steps back to the difference before it: unit 4 becomes 3, which is difference 1. Gap 0
    // becomes -1, as no difference precedes it.
    if (unit % 2 == 0)
        --unit;
    return unit < 0 ? -1 : std::min<DiffIndex>(unit / 2, m_differences - 1);
}

WriteResult MergedDocument::write(std::FILE* stream, MergedLineEnds ends, LineEnd added_break) const
{
    // output.break_due carries over from piece to piece: it connects write_line_range, which
    // writes the file lines, with own_line, which writes everything else.
    MergedOutput output { stream, ends, added_break };
    std::string_view break_text = ends == MergedLineEnds::CrLf ? "\r\n" : line_end_text(added_break);
    // A line made here (a marker, a typed line) after a file's unended line gets
    // that line's break first, as the writer adds it between file lines.
    auto own_line = [&](std::string_view text, bool ended) {
        if (output.break_due && !write_bytes(stream, break_text))
            return false;
        output.break_due = false;
        return write_bytes(stream, text) && (!ended || write_bytes(stream, break_text));
    };
    for (const Slot& slot : m_slots) {
        for (const Piece& piece : slot.pieces) {
            const LineStore* store = piece.source == Source::Left ? &*m_comparison->file1.lines
                : piece.source == Source::Right                   ? &*m_comparison->file2.lines
                : piece.source == Source::Base                    ? &m_base->lines
                                                                  : nullptr;
            if (store) {
                // write_line_range takes the last line as included, so an empty piece would give
                // an end before its start.
                if (piece.count > 0
                    && write_line_range(output, *store, piece.from, piece.from + piece.count - 1)
                        == WriteResult::NotWritten)
                    return WriteResult::NotWritten;
                continue;
            }
            for (LineNumber i = 0; i < piece.count; ++i)
                if (!own_line(slot.texts[static_cast<std::size_t>(piece.from + i)], true))
                    return WriteResult::NotWritten;
        }
    }
    // The tail goes through own_line so that a break still due after a file's unended line is
    // written before it. With an empty tail own_line is not called, and no break is added here at
    // the end.
    if (!m_tail.empty() && !own_line(m_tail, false))
        return WriteResult::NotWritten;
    // Buffered bytes may fail only when they are flushed, for example on a full disk, so success
    // is reported after this check.
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return WriteResult::NotWritten;
    return WriteResult::Written;
}

DiffIndex MergedDocument::difference_holding(DocumentLine line) const
{
    if (m_slots.empty() || line < 0 || line >= m_line_count)
        return -1;
    const Slot& slot = m_slots[slot_of_line(line)];
    // The last difference unit in the slot: a typed slot over units 1 to 4 gives 3, difference 1.
    // For a lone gap, unit 2 gives 1, which lies before the slot, so it holds no difference.
    std::int32_t unit = slot.last_unit % 2 == 1 ? slot.last_unit : slot.last_unit - 1;
    if (unit < slot.first_unit)
        return -1;
    return unit / 2;
}

std::pair<DocumentLine, DocumentLine> MergedDocument::slot_lines(DocumentLine line) const
{
    if (m_slots.empty() || line < 0 || line >= m_line_count)
        return { line, 0 };
    std::size_t s = slot_of_line(line);
    return { m_first_line[s], m_slots[s].lines };
}

std::string MergedDocument::conflict_block_text(DiffIndex k) const
{
    if (k < 0 || k >= m_differences)
        return {};
    // Derived into a temporary, so the document's own slot, with its picks or typed text, is left
    // as it is.
    Slot slot = derive(2 * k + 1, true);
    std::string text;
    for (const Piece& piece : slot.pieces)
        for (LineNumber i = 0; i < piece.count; ++i) {
            text += piece_line(slot, piece, i);
            text += '\n';
        }
    return text;
}

// Looks at the present state, not at a history: once typed slots are undone or replaced by picks
// and the tail is empty, this is false again.
bool MergedDocument::edited() const
{
    return !m_tail.empty() || std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.typed; });
}

// Slots refer to file lines by position, and neither the comparison nor the base is part of the
// state, so it fits a document still built on the same ones.
MergedDocument::State MergedDocument::save() const
{
    return { m_slots, m_tail };
}

void MergedDocument::restore(const State& state)
{
    m_slots = state.slots;
    m_tail = state.tail;
    recount();
}

WriteResult write_merged_document(const MergedDocument& document, const Comparison& comparison,
    const std::string& target, Backup backup, MergedLineEnds ends, ConflictMarkers markers)
{
    // Checked before replace_with_merged is called, so a refused Write does not touch target. A
    // difference covered by typed text does not count as a conflict.
    if (DiffIndex conflicts = document.conflict_count(); conflicts > 0 && markers == ConflictMarkers::Refused) {
        show_alert(unresolved_message(conflicts), ALERT_ERROR);
        return WriteResult::NotWritten;
    }
    // A file without loaded lines has no line end to offer; merged_line_end then receives nullopt
    // for that side.
    auto line_end = [](const FileRecord& record) { return record.lines ? record.lines->line_end() : std::nullopt; };
    LineEnd added = merged_line_end(line_end(comparison.file1), line_end(comparison.file2));
    return replace_with_merged(
        target, backup, [&document, ends, added](std::FILE* stream) { return document.write(stream, ends, added); });
}

} // namespace view
