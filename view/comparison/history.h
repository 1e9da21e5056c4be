// SPDX-License-Identifier: MIT
// The undo history of one comparison: every pick, take, Pick all, Unsel All and
// edit is a step that can be undone and redone. A step holds what it changed, not a
// copy of what it changed it in: the picked flags of the differences it touched (as
// runs of equal changes, so that Pick Left over a million differences is one run
// when they all went the same way), the current difference before and after, and
// parts that other modules supply (the merged result's text edits, the caption's
// event, a change of the base's verdicts).
//
// The comparison owns its history (Comparison::history); a load or a Diff starts a
// fresh one (Comparison::release_difference_tables), so every step refers to the
// tables it was made on.
//
// Invariants:
//  (1) Undoing step s gives exactly the state from before s: picked flags, current
//      difference, and whatever its parts restore; redoing it gives exactly the
//      state after s. A step that changed no pick and holds no part is never kept:
//      moving the current difference alone (Next, a take that changed nothing) is
//      no change of the merge.
//  (2) Steps are undone newest first and redone in the order they were made; a new
//      step drops every step that was undone and not redone.
//  (3) No step is recorded while one is being undone or redone.
//  (4) The steps' sizes add up to at most byte_limit(), except that the newest step
//      is always kept, however large: the oldest steps go first.
#pragma once

#include "view/comparison/diff_table.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

class Comparison;

/// The labels of the steps the view records ("Undo Take Left" in the Edit menu).
namespace step_label {
inline constexpr std::string_view TAKE_LEFT = "Take Left";
inline constexpr std::string_view TAKE_RIGHT = "Take Right";
inline constexpr std::string_view TAKE_BOTH = "Take Both";
inline constexpr std::string_view TAKE_NEITHER = "Take Neither";
inline constexpr std::string_view PICK_LEFT = "Pick Left";
inline constexpr std::string_view PICK_RIGHT = "Pick Right";
inline constexpr std::string_view PICK_BOTH = "Pick Both";
inline constexpr std::string_view UNSEL_ALL = "Unsel All";
inline constexpr std::string_view CLICK = "Click";
inline constexpr std::string_view RESOLVE_FROM_BASE = "Resolve from Base";
inline constexpr std::string_view EDIT = "Edit";
} // namespace step_label

/// The four picked flags of one difference as bits.
using PickMask = std::uint8_t;
inline constexpr PickMask PICK_OWN1 = 0x1; // file1.own_lines[k].picked
inline constexpr PickMask PICK_FILL1 = 0x2; // file1.fillers[k].picked
inline constexpr PickMask PICK_OWN2 = 0x4; // file2.own_lines[k].picked
inline constexpr PickMask PICK_FILL2 = 0x8; // file2.fillers[k].picked

/// The picked flags of difference k; 0 without tables or for a k out of range.
PickMask pick_mask(const Comparison& comparison, DiffIndex k);
/// Sets the four picked flags of difference k to mask (of a table that has no
/// record k the flag is left alone). Does not repaint.
void set_pick_mask(Comparison& comparison, DiffIndex k, PickMask mask);

/// Differences first .. first + count - 1, whose flags all went from before to after.
struct PickRun {
    DiffIndex first = 0;
    DiffIndex count = 0;
    PickMask before = 0;
    PickMask after = 0;
};

/// A part of a step that another module supplies: the change it stands for, made
/// undoable. undo and redo are called with the comparison the step was made on, in
/// the order of invariant (2); a part's undo runs after the picks are restored and
/// before the current difference is, the redo likewise (parts of one step are
/// undone in reverse order of adding, redone in order).
class StepPart {
public:
    virtual ~StepPart() = default;
    virtual void undo(Comparison& comparison) = 0;
    virtual void redo(Comparison& comparison) = 0;
    /// The memory the part holds, in bytes, for the history's cap.
    virtual std::size_t byte_size() const = 0;
};

/// One undoable step.
struct Step {
    std::string label; // "Take Left", "Pick Left", "Unsel All", "Click", "Edit", ...
    std::vector<PickRun> picks; // in ascending order of first, not overlapping
    DiffIndex current_before = -1; // the current difference before the step (-1: none)
    DiffIndex current_after = -1; // and after it
    std::vector<std::unique_ptr<StepPart>> parts;

    /// Whether the step changes anything: picks, or a part.
    bool changes_anything() const;
    /// What the step holds, in bytes.
    std::size_t byte_size() const;
};

/// The history: steps that can be undone, then steps that can be redone.
class History {
public:
    /// 64 MiB: about five million runs of picks, or some thousands of Pick Left
    /// over a large merge.
    static constexpr std::size_t DEFAULT_BYTE_LIMIT = std::size_t { 64 } << 20;

    History() = default;
    History(History&&) = default;
    History& operator=(History&&) = default;

    /// Forgets every step and sets the saved mark here: the start of a fresh
    /// history (a load or a Diff).
    void clear();

    bool can_undo() const { return m_applied > 0; }
    bool can_redo() const { return m_applied < m_steps.size(); }
    /// The label of the step Undo would undo, or empty.
    std::string_view undo_label() const;
    /// The label of the step Redo would redo, or empty.
    std::string_view redo_label() const;
    /// Steps that can be undone and redone.
    std::size_t undo_count() const { return m_applied; }
    std::size_t redo_count() const { return m_steps.size() - m_applied; }

    /// Keeps step as the newest, dropping the redo side; a step that changes nothing
    /// is dropped instead (returns false). Ignored (false) while replaying.
    bool push(Step step);
    /// Changes the newest step, which must be undoable with no redo side (a run of
    /// typing grows the step that began it): amend is called with it, then the
    /// sizes are counted again; the saved mark, when it stood after that step, no
    /// longer does. Returns false, calling nothing, when there is no such step.
    bool amend_newest(const std::function<void(Step&)>& amend);
    /// The newest undoable step, when nothing can be redone; else null.
    const Step* newest() const;
    /// How many steps push has kept in this history's life (clear included): a
    /// caller tells by it whether a command kept a step.
    std::uint64_t steps_kept() const { return m_steps_kept; }

    /// Undoes the newest undoable step on comparison; false when there is none.
    /// Does not repaint.
    bool undo(Comparison& comparison);
    /// Redoes the oldest redoable step on comparison; false when there is none.
    bool redo(Comparison& comparison);
    /// True while a step is being undone or redone (3).
    bool replaying() const { return m_replaying; }

    /// Whether the state is the one of the last mark_saved (a load, a Diff, a
    /// successful Write): nothing done since, or all of it undone again.
    bool saved() const;
    /// Marks the present state as saved (a successful Write).
    void mark_saved();

    /// The bytes the steps hold, and the cap (4).
    std::size_t byte_size() const { return m_bytes; }
    std::size_t byte_limit() const { return m_byte_limit; }
    void set_byte_limit(std::size_t bytes);

private:
    void drop_oldest_over_limit();

    std::deque<Step> m_steps; // oldest first
    std::deque<std::size_t> m_sizes; // byte_size of each step, as counted when kept
    std::size_t m_applied = 0; // steps 0 .. m_applied - 1 are done; the rest undone
    std::size_t m_dropped = 0; // steps dropped from the front since the last clear
    // The position (m_dropped + m_applied) of the saved state; none once that state
    // can no longer be reached (dropped off either end).
    std::optional<std::size_t> m_saved_at = 0;
    std::size_t m_bytes = 0;
    std::size_t m_byte_limit = DEFAULT_BYTE_LIMIT;
    bool m_replaying = false;
    std::uint64_t m_steps_kept = 0;
};

/// Records one step of comparison while it is made: made before the change with the
/// differences it may touch, it notes their flags and the current difference; commit
/// after the change keeps what changed as a step in comparison.history. A recorder
/// destroyed without commit keeps nothing. Nothing is noted while the history
/// replays.
class StepRecorder {
public:
    /// Watches every difference.
    StepRecorder(Comparison& comparison, std::string_view label);
    /// Watches difference k alone (a k out of range watches nothing).
    StepRecorder(Comparison& comparison, std::string_view label, DiffIndex k);
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

    /// Also watches the comparison's base verdicts: a change of them becomes part
    /// of the step.
    void watch_base_verdicts();
    /// Adds a part to the step.
    void add_part(std::unique_ptr<StepPart> part);
    /// Keeps the step when it changed anything; returns whether it did.
    bool commit();

private:
    Comparison& m_comparison;
    Step m_step;
    DiffIndex m_first = 0; // the watched differences, m_first .. m_first + m_before.size() - 1
    std::vector<PickMask> m_before; // their flags before the change
    bool m_active = true; // false while the history replays
    std::unique_ptr<StepPart> m_verdicts; // the verdicts before, when watched
};

/// Undo and Redo of the comparison's history, repainting both panes; false, and
/// nothing repainted, when there is no step.
bool undo_step(Comparison& comparison);
bool redo_step(Comparison& comparison);

} // namespace view
