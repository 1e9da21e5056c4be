// SPDX-License-Identifier: MIT
// The merged document: the text Write writes, as the merged result pane shows and
// edits it. It is a row of slots, gap 0, difference 0, gap 1, ... difference n-1,
// gap n (units 0 .. 2n); a derived slot covers one unit and shows what the tables
// and picks give there, its lines borrowed from the line stores; a typed slot holds
// the lines the user typed over one or more neighbouring units. An unresolved
// difference stands as a conflict block between git's markers.
//
// Invariants:
//  (1) The slots cover the units 0 .. 2n in order, each unit exactly once.
//  (2) A derived slot's lines are string_views into the line stores (or into the
//      slot's own marker texts): nothing of a file's text is copied.
//  (3) The pane's text is every line followed by a line feed, then the tail: what
//      the user typed after the last line feed (usually nothing).
//  (4) A difference inside a typed slot is resolved: the typed text is its answer.
#pragma once

#include "view/comparison/comparison.h"
#include "view/merge/merged_writer.h"
#include "view/text/line_ends.h"
#include "view/text/line_store.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// Lines of the merged document, 0-based.
using DocumentLine = std::int64_t;

/// Where a line of the merged document comes from: what the pane's margin says.
enum class LineOrigin : std::uint8_t {
    Both, // a line the two files have in common
    Left, // File 1's version of a difference
    Right, // File 2's version of a difference
    Base, // the base's version, inside a conflict block
    Marker, // a conflict block's marker line
    Typed, // typed by hand
};

/// The base of a merge as the conflict blocks show it: its lines and its
/// differences against File 1 (the base the first file, File 1 the second).
struct BaseText {
    LineStore lines;
    std::optional<DiffTableSet> against_file1; // none: the two are identical
};

/// One change of the document's lines, as the pane must follow it: the lines
/// first .. first + removed - 1 gave way to added lines (of the new text).
struct LineChange {
    DocumentLine first = 0;
    DocumentLine removed = 0;
    DocumentLine added = 0;
};

/// Whether a Write may leave conflicts as marked blocks.
enum class ConflictMarkers {
    Refused, // a conflict left refuses the Write
    Written, // each conflict left is written as its marked block
};

class MergedDocument {
public:
    /// The marker names: File 1's and File 2's (their paths or names as the caller
    /// wants them shown after "<<<<<<< " and ">>>>>>> ").
    struct Names {
        std::string left = "File 1";
        std::string right = "File 2";
    };

    MergedDocument() = default;

    /// Derives every slot from comparison's tables and picks (one gap, File 1's
    /// lines, when it has no tables); typed text is dropped. base, when given,
    /// must outlive the document's use of it.
    void build(const Comparison& comparison, Names names, const BaseText* base = nullptr);

    struct Edit;
    /// Re-derives the slots whose pick state changed since they were derived,
    /// returning the line changes in order, each in the coordinates of the text
    /// after the changes before it. A typed slot over a difference whose picks
    /// changed since the typing gives way to the derived slots of all its units:
    /// a pick replaces typed text; each such replacement is also put in
    /// replaced_typing (when given), for undo.
    std::vector<LineChange> follow_picks(const Comparison& comparison, std::vector<Edit>* replaced_typing = nullptr);

    /// The user replaced lines first .. first + removed - 1 of the pane's text
    /// (line_count() is the tail) with new_lines (the last of them becomes the tail
    /// when the tail was among the removed). The slots whose lines changed become one
    /// typed slot; lines named but unchanged at either end change nothing.
    /// Returns what changed, for undo (apply); an Edit that changes nothing when
    /// the lines were the same.
    Edit replace_lines(DocumentLine first, DocumentLine removed, const std::vector<std::string>& new_lines);
    /// Undoes (undo) or redoes an Edit made on this document in this state; returns
    /// the change of the pane's lines, the tail included when tail_changed.
    struct Applied {
        LineChange lines;
        bool tail_changed = false;
    };
    Applied apply(const Edit& edit, bool undo);

    /// Ended lines; the tail is not counted.
    DocumentLine line_count() const { return m_line_count; }
    std::string_view line(DocumentLine index) const;
    LineOrigin origin(DocumentLine index) const;
    const std::string& tail() const { return m_tail; }

    /// The pane's text (3).
    std::string pane_text() const;
    /// Lines first .. first + count - 1, each followed by a line feed.
    std::string text_of_lines(DocumentLine first, DocumentLine count) const;

    /// Differences that stand as conflict blocks.
    DiffIndex conflict_count() const;
    /// Whether difference k stands as a conflict block.
    bool is_conflict(DiffIndex k) const;
    /// Whether difference k is inside typed text.
    bool is_typed(DiffIndex k) const;
    /// The first line of difference k's slot and its line count (a typed slot's
    /// whole text for a difference inside it).
    std::pair<DocumentLine, DocumentLine> difference_lines(DiffIndex k) const;
    /// The difference whose slot holds line (or the nearest one before it); -1
    /// when line stands before every difference, or there is none.
    DiffIndex difference_at(DocumentLine line) const;
    /// The difference whose lines hold line (the last one of a typed slot over
    /// several); -1 when line is a common line's.
    DiffIndex difference_holding(DocumentLine line) const;
    DiffIndex difference_count() const { return m_differences; }
    /// The first line and line count of the slot that holds line.
    std::pair<DocumentLine, DocumentLine> slot_lines(DocumentLine line) const;
    /// Difference k as its conflict block shows it, whatever is picked or typed:
    /// File 1's lines, the base's when there is a base, File 2's, between markers.
    std::string conflict_block_text(DiffIndex k) const;
    /// Whether any text was typed since the document was built.
    bool edited() const;

    /// Writes the text: each line from a file as its line store holds it (its raw
    /// bytes when ends is Kept), every other line followed by added_break (CR LF when
    /// ends is CrLf); the tail without a break. NotWritten at a failed write, with
    /// errno saying why.
    WriteResult write(std::FILE* stream, MergedLineEnds ends, LineEnd added_break) const;

    /// The typed state, for undo: every slot as it is now.
    struct State;
    State save() const;
    void restore(const State& state);

private:
    enum class Source : std::uint8_t { Left, Right, Base, Marker, Typed };
    // A run of lines of one source: store lines from .. from + count - 1, or the
    // slot's texts[from ..] for markers and typed lines.
    struct Piece {
        Source source;
        LineNumber from;
        LineNumber count;
    };

public:
    struct Slot {
        std::int32_t first_unit = 0;
        std::int32_t last_unit = 0;
        bool typed = false;
        std::uint8_t signature = 0; // derived difference: the pick state it was derived from
        std::vector<std::uint8_t> typed_over; // typed: the pick state of each difference it covers, when typed
        std::vector<std::string> texts; // marker lines, or the typed lines
        std::vector<Piece> pieces;
        DocumentLine lines = 0;
    };
    struct State {
        std::vector<Slot> slots;
        std::string tail;
    };
    /// Slots at .. at + before.size() - 1 became after; the tail went from
    /// tail_before to tail_after.
    struct Edit {
        std::size_t at = 0;
        std::vector<Slot> before;
        std::vector<Slot> after;
        std::string tail_before;
        std::string tail_after;
        bool changes_anything() const { return !before.empty() || !after.empty() || tail_before != tail_after; }
        std::size_t byte_size() const;
    };

private:
    Slot derive(std::int32_t unit, bool as_conflict = false) const;
    std::uint8_t signature_of(DiffIndex k) const;
    void recount();
    std::size_t slot_of_line(DocumentLine line) const;
    std::size_t slot_of_unit(std::int32_t unit) const;
    std::string_view pane_line(DocumentLine index) const;
    std::string_view piece_line(const Slot& slot, const Piece& piece, LineNumber i) const;
    void collect_lines(const Slot& slot, std::vector<std::string>& out) const;

    const Comparison* m_comparison = nullptr;
    const BaseText* m_base = nullptr;
    Names m_names;
    DiffIndex m_differences = 0;
    LineNumber m_gap_lines = 0; // no tables: File 1's lines as one gap
    std::vector<Slot> m_slots;
    std::vector<DocumentLine> m_first_line; // of each slot
    DocumentLine m_line_count = 0;
    std::string m_tail;
};

/// Write from the merged pane: the document's text replaces target as Write's
/// writer replaces it (file_replace.h; with its backup when backup is Keep), new
/// line breaks following File 1's and File 2's line end. With a conflict left and
/// markers Refused, shows "You have unresolved difference(s) !" with the count and
/// writes nothing. A failed write is "Unable to merge files" after the failure.
WriteResult write_merged_document(const MergedDocument& document, const Comparison& comparison,
    const std::string& target, Backup backup, MergedLineEnds ends, ConflictMarkers markers);

} // namespace view
