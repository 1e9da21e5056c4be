// SPDX-License-Identifier: MIT
// The merged result pane: its document built when shown, following the picks slot
// by slot, the user's edits handed to the document, the two-way scrolling with the
// panes, Write from the document, and the question before unsaved work goes.
//
// Invariants:
//  (1) While built, the edit control's text is the document's pane text: every
//      change of the document is applied to the control in the same step, and every
//      change of the control by the user is applied to the document.
//  (2) A document built for other tables (a load or a Diff since) is rebuilt before
//      it is read: its typed text belonged to the tables it was typed over.
//  (3) A document of more than WHOLE_TEXT_LINES lines is windowed: the control holds
//      its lines from WINDOW_MARGIN before the top line (or the cursor's) to
//      WINDOW_MARGIN + PAGE_LINES after it, so that (1) holds for those lines; line
//      numbers to and from the control are the document's, its character positions
//      the window's. The window moves (silently, top line and cursor kept) when the
//      top line or the cursor comes within WINDOW_MARGIN / 2 of its edge, and when a
//      change crosses its edge. A selection reaches at most to the window's edges.
#include "shell/merged_pane.h"

#include "shell/file_dialogs.h"
#include "shell/window_caption.h"
#include "shell/write_checks.h"

#include "engine/alert.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/window.h"
#include "view/comparison/current_difference.h"
#include "view/comparison/navigation.h"
#include "view/merge/merge_decisions.h"
#include "view/merge/takes.h"

#include <algorithm>
#include <filesystem>

namespace shell {

using namespace platform;

namespace {

// Mark 0 is the common lines' (no colour); the others are LineOrigin + 1.
constexpr EditMarkStyle MARK_STYLES[] = {
    { RGB(255, 255, 255), '=' }, // Both
    { RGB(205, 232, 255), 'L' }, // Left
    { RGB(255, 232, 205), 'R' }, // Right
    { RGB(228, 228, 228), 'B' }, // Base
    { RGB(255, 190, 190), '#' }, // Marker
    { RGB(255, 255, 190), 'T' }, // Typed
};

std::uint8_t mark_of(view::LineOrigin origin)
{
    return origin == view::LineOrigin::Both ? 0 : static_cast<std::uint8_t>(static_cast<int>(origin));
}

// The marks of lines first .. first + count - 1, and of the tail after the last
// line: typed when it holds text.
void send_marks(const MergedPaneState& pane, view::DocumentLine first, view::DocumentLine count)
{
    view::DocumentLine tail = pane.document.line_count();
    if (first + count >= tail) {
        count = tail - first + 1;
    }
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(std::max<view::DocumentLine>(count, 0)));
    for (view::DocumentLine i = 0; i < count; ++i)
        marks[static_cast<std::size_t>(i)] = first + i < tail ? mark_of(pane.document.origin(first + i))
            : pane.document.tail().empty()                    ? mark_of(view::LineOrigin::Both)
                                                              : mark_of(view::LineOrigin::Typed);
    EditMarks run { first, count, marks.data() };
    SendMessage(pane.edit, EM_SETMARKS, 0, reinterpret_cast<LPARAM>(&run));
}

constexpr view::DocumentLine WHOLE_TEXT_LINES = 10000;
constexpr view::DocumentLine WINDOW_MARGIN = 3000;
constexpr view::DocumentLine PAGE_LINES = 300; // more than a pane shows

// (3): the window around line (its top line or the cursor's).
void fill_window(MergedPaneState& pane, view::DocumentLine around)
{
    view::DocumentLine total = pane.document.line_count() + 1; // the tail is the control's last line
    view::DocumentLine first = std::clamp<view::DocumentLine>(around - WINDOW_MARGIN, 0, total - 1);
    view::DocumentLine end = std::clamp<view::DocumentLine>(around + WINDOW_MARGIN + PAGE_LINES, first + 1, total);
    bool with_tail = end == total;
    std::string text = pane.document.text_of_lines(first, (with_tail ? total - 1 : end) - first);
    if (with_tail)
        text += pane.document.tail();
    else
        text.pop_back(); // a line feed between two lines: the window's last line is whole
    EditWindow window { first, total };
    SendMessage(pane.edit, EM_SETWINDOW, reinterpret_cast<WPARAM>(&window), reinterpret_cast<LPARAM>(&text));
    send_marks(pane, first, end - first);
}

// The document's text in the control, whole or (3) as the window around line.
void fill_control(MergedPaneState& pane, view::DocumentLine around)
{
    pane.windowed = pane.document.line_count() + 1 > WHOLE_TEXT_LINES;
    if (pane.windowed) {
        fill_window(pane, around);
        return;
    }
    std::string text = pane.document.pane_text();
    SendMessage(pane.edit, WM_SETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    send_marks(pane, 0, pane.document.line_count());
}

// (3): the window moved when line (the top line, or the cursor's) nears its edge.
void keep_window(MergedPaneState& pane, view::DocumentLine line)
{
    if (!pane.windowed)
        return;
    EditWindow window;
    SendMessage(pane.edit, EM_GETWINDOW, 0, reinterpret_cast<LPARAM>(&window));
    bool near_start = window.first > 0 && line < window.first + WINDOW_MARGIN / 2;
    bool near_end = window.first + window.lines < window.total
        && line + PAGE_LINES > window.first + window.lines - WINDOW_MARGIN / 2;
    if (near_start || near_end)
        fill_window(pane, line);
}

view::DocumentLine pane_top(const MergedPaneState& pane)
{
    return SendMessage(pane.edit, EM_GETFIRSTVISIBLELINE, 0, 0);
}

std::string name_of(const std::string& path, const char* fallback)
{
    if (path.empty())
        return fallback;
    return std::filesystem::path(path).filename().string();
}

// Lines first .. first + removed - 1 of the control give way to the document's
// lines first .. first + added - 1 (and its tail, when the tail is among them).
void replace_in_control(MergedPaneState& pane, view::LineChange change, bool with_tail)
{
    std::string text = pane.document.text_of_lines(change.first, change.added);
    EditChange lines { change.first, change.removed, change.added };
    if (with_tail) {
        text += pane.document.tail();
        lines.removed_lines += 1;
    }
    // (3): a change across the window's edge gives the window again.
    if (!SendMessage(pane.edit, EM_REPLACELINES, reinterpret_cast<WPARAM>(&lines), reinterpret_cast<LPARAM>(&text))
        && pane.windowed) {
        fill_window(pane, pane_top(pane));
        return;
    }
    send_marks(pane, change.first, change.added);
}

// An edit in the merged pane as a step of the history: undone, the typed slots and
// the conflicts they resolved come back as they were, in the document and on the
// screen at once.
class PaneEdit final : public view::StepPart {
public:
    PaneEdit(MergedPaneState& pane, view::MergedDocument::Edit edit)
        : m_pane(pane)
        , m_edit(std::move(edit))
    {
    }
    void undo(view::Comparison&) override { apply(true); }
    void redo(view::Comparison&) override { apply(false); }
    std::size_t byte_size() const override { return m_edit.byte_size(); }

private:
    void apply(bool undo)
    {
        m_pane.typing.reset(); // an undo or redo between two keystrokes ends the run
        if (!m_pane.built)
            return;
        view::MergedDocument::Applied applied = m_pane.document.apply(m_edit, undo);
        replace_in_control(m_pane, applied.lines, applied.tail_changed);
    }

    MergedPaneState& m_pane; // of the main window that owns the comparison and its history
    view::MergedDocument::Edit m_edit;
};

// Keeps a user's edit as a step; a keystroke that goes on a run of typing (in the
// same slot, right at the end of the keystroke before, no other step, undo, redo or
// line change of the cursor between, and within typing_pause) joins the newest
// step instead, so that Undo takes back the run as a whole.
void record_edit(MainWindowState& state, const EditChange& change, std::int64_t slot, view::MergedDocument::Edit edit)
{
    MergedPaneState& pane = state.merged;
    view::History& history = state.comparison.history;
    auto now = std::chrono::steady_clock::now();
    auto part = std::make_unique<PaneEdit>(pane, std::move(edit));
    bool typed = change.removed == 0 && change.added > 0;
    std::optional<MergedPaneState::TypingRun>& run = pane.typing;
    if (typed && run && run->kept == history.steps_kept() && run->end == change.position && run->slot == slot
        && now - run->at <= pane.typing_pause
        && history.amend_newest([&part](view::Step& step) { step.parts.push_back(std::move(part)); })) {
        run->end = change.position + change.added;
        run->slot = pane.document.slot_lines(change.first_line).first;
        run->at = now;
        return;
    }
    run.reset();
    view::Step step;
    step.label = view::step_label::EDIT;
    step.current_before = step.current_after = state.comparison.current_difference;
    step.parts.push_back(std::move(part));
    if (history.push(std::move(step)) && typed)
        run = MergedPaneState::TypingRun { history.steps_kept(), change.position + change.added,
            pane.document.slot_lines(change.first_line).first, now };
}

// The base's lines and its comparison with File 1 as the last Diff made it; none
// when no base decided that Diff, or it could not be read again.
std::optional<view::BaseText> base_text(const view::Comparison& comparison)
{
    const view::BaseVerdicts& kept = comparison.base_verdicts;
    if (comparison.base_path.empty() || !kept.applied || !kept.compared_with_file1
        || kept.tables_generation != comparison.tables_generation)
        return std::nullopt;
    view::FileReading reading = view::read_text_file(comparison.base_path);
    if (!reading.lines)
        return std::nullopt;
    return view::BaseText { std::move(*reading.lines), kept.against_file1 };
}

void build_document(MainWindowState& state)
{
    MergedPaneState& pane = state.merged;
    const view::Comparison& comparison = state.comparison;
    pane.base = base_text(comparison);
    pane.document.build(comparison,
        { name_of(comparison.file1.path, "File 1"), name_of(comparison.file2.path, "File 2") },
        pane.base ? &*pane.base : nullptr);
    pane.built = true;
    pane.built_generation = comparison.tables_generation;
    fill_control(pane, 0);
}

// The difference at or below the panes' top row; -1 when none.
view::DiffIndex difference_at_top(const view::Comparison& comparison)
{
    view::DiffIndex count = comparison.difference_count();
    view::DiffIndex low = 0;
    view::DiffIndex high = count;
    while (low < high) {
        view::DiffIndex middle = low + (high - low) / 2;
        view::LineNumber row = view::difference_row(comparison, middle);
        if (row != -1 && row < comparison.top_row + 1)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count ? low : (count > 0 ? count - 1 : -1);
}

void scroll_pane_to(MergedPaneState& pane, view::DiffIndex k)
{
    if (k < 0)
        return;
    view::DocumentLine top = std::max<view::DocumentLine>(pane.document.difference_lines(k).first - 1, 0);
    pane.scrolling = true;
    keep_window(pane, top);
    SendMessage(pane.edit, EM_SCROLLTOLINE, static_cast<WPARAM>(top), 0);
    pane.scrolling = false;
}

void bring_difference_to_top(MainWindowState& state, view::DiffIndex k)
{
    if (view::difference_row(state.comparison, k) == -1)
        return;
    view::bring_difference_to_top(state.comparison, k);
    caption_after_go_to(state);
}

// The answer of one of the pane's questions: the box's, or in a test script's
// run the script's next answer (fallback without one, so that no run waits).
int ask(MainWindowState& state, const std::string& text, const char* caption, int fallback)
{
    int answer = MessageBox(state.windows.main, text.c_str(), caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (!state.script.running)
        return answer;
    if (state.script.answers.empty())
        return fallback;
    answer = state.script.answers.front();
    state.script.answers.pop_front();
    return answer;
}

} // namespace

void create_merged_pane(MainWindowState& state)
{
    MergedPaneState& pane = state.merged;
    pane.edit = CreateWindow("edit", "merged", WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, state.windows.main, MERGED_PANE_ID,
        state.windows.instance, nullptr);
    if (pane.edit)
        SendMessage(pane.edit, EM_SETMARKSTYLES, std::size(MARK_STYLES), reinterpret_cast<LPARAM>(MARK_STYLES));
}

int merged_pane_height(const MainWindowState& state, int cy)
{
    // Two fifths of the client below the panes: the panes keep the larger part.
    return state.merged.shown && state.merged.edit ? std::max(cy * 2 / 5, 0) : 0;
}

void layout_merged_pane(MainWindowState& state, int cx, int cy)
{
    int height = merged_pane_height(state, cy);
    if (state.merged.edit && height > 0)
        MoveWindow(state.merged.edit, 0, cy - height, cx, height, true);
}

void show_merged_pane(MainWindowState& state, bool shown)
{
    MergedPaneState& pane = state.merged;
    if (!pane.edit || pane.shown == shown)
        return;
    pane.shown = shown;
    ShowWindow(pane.edit, shown ? SW_SHOWNORMAL : SW_HIDE);
    Rect client;
    GetClientRect(state.windows.main, &client);
    SendMessage(state.windows.main, WM_SIZE, 0, MAKELPARAM(client.width(), client.height()));
    if (shown)
        follow_merged_pane(state);
}

void follow_merged_pane(MainWindowState& state)
{
    MergedPaneState& pane = state.merged;
    pane.follow_posted = false;
    if (!pane.edit || (!pane.shown && !pane.built))
        return;
    const view::Comparison& comparison = state.comparison;
    // (2); a hidden pane is built again only when shown.
    if (!pane.built || pane.built_generation != comparison.tables_generation
        || pane.document.difference_count() != comparison.difference_count()) {
        pane.built = false;
        if (!pane.shown)
            return;
        build_document(state);
    } else {
        std::vector<view::MergedDocument::Edit> replaced;
        for (const view::LineChange& change : pane.document.follow_picks(comparison, &replaced))
            replace_in_control(pane, change, false);
        // A pick over typed text replaced it: undoing the pick brings the text back.
        for (view::MergedDocument::Edit& edit : replaced) {
            auto part = std::make_unique<PaneEdit>(pane, std::move(edit));
            state.comparison.history.amend_newest([&part](view::Step& step) { step.parts.push_back(std::move(part)); });
        }
    }
    if (!pane.shown)
        return;
    // The panes' difference shown in the pane too, unless the pane is there already.
    view::DiffIndex k = difference_at_top(comparison);
    view::DocumentLine top = SendMessage(pane.edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (k >= 0 && pane.document.difference_at(top + 1) != k)
        scroll_pane_to(pane, k);
}

void on_merged_pane_notice(MainWindowState& state, int code)
{
    MergedPaneState& pane = state.merged;
    if (code == EN_SETFOCUS) {
        state.find.in_merged_pane = true; // F3 and the find box search the pane now
        return;
    }
    if (!pane.built)
        return;
    if (code == EN_VSCROLL) {
        if (pane.scrolling)
            return;
        view::DocumentLine top = pane_top(pane);
        pane.scrolling = true;
        keep_window(pane, top);
        pane.scrolling = false;
        view::DiffIndex k = pane.document.difference_at(top + 1);
        pane.scrolling = true;
        if (k >= 0 && k != difference_at_top(state.comparison))
            bring_difference_to_top(state, k);
        else if (k < 0 && state.comparison.top_row != 0)
            view::bring_row_to_top(state.comparison, 0); // above the first difference
        pane.scrolling = false;
        return;
    }
    if (code == EN_CARETMOVE) {
        pane.typing.reset(); // the next keystroke starts a step of its own
        return;
    }
    if (code == EN_SELCHANGE) {
        // The cursor in a difference's lines makes that difference current.
        auto line
            = static_cast<view::DocumentLine>(SendMessage(pane.edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
        keep_window(pane, line);
        view::DiffIndex k = pane.document.difference_holding(line);
        if (k >= 0 && k != state.comparison.current_difference)
            view::set_current_difference(state.comparison, k);
        return;
    }
    if (code != EN_CHANGE)
        return;
    EditChange change;
    SendMessage(pane.edit, EM_GETCHANGE, 0, reinterpret_cast<LPARAM>(&change));
    std::vector<std::string> lines(static_cast<std::size_t>(std::max<std::int64_t>(change.added_lines, 0)));
    for (std::size_t i = 0; i < lines.size(); ++i)
        SendMessage(pane.edit, EM_GETLINE, static_cast<WPARAM>(change.first_line + static_cast<std::int64_t>(i)),
            reinterpret_cast<LPARAM>(&lines[i]));
    std::int64_t slot = pane.document.slot_lines(change.first_line).first;
    view::MergedDocument::Edit edit = pane.document.replace_lines(change.first_line, change.removed_lines, lines);
    if (edit.changes_anything())
        record_edit(state, change, slot, std::move(edit));
    // (1): the control holds one line more than the document (the tail).
    if (SendMessage(pane.edit, EM_GETLINECOUNT, 0, 0) != pane.document.line_count() + 1) {
        fill_control(pane, pane_top(pane));
        return;
    }
    auto [first, count] = pane.document.slot_lines(change.first_line);
    send_marks(pane, count > 0 ? first : change.first_line, std::max<view::DocumentLine>(count, 1));
    show_caption(state);
}

bool write_from_merged_pane(MainWindowState& state)
{
    MergedPaneState& pane = state.merged;
    // Hidden after it was built, the pane still holds what was typed: Write takes it.
    follow_merged_pane(state);
    if (!pane.built)
        return false;
    const view::Comparison& comparison = state.comparison;
    if (!comparison.has_difference_tables() && !pane.document.edited())
        return false;
    WriteTarget& target = state.write_target;
    if (refuse_uncompared_write(state)) {
        target.last_write = view::WriteResult::NotWritten;
        return true;
    }
    view::ConflictMarkers markers = view::ConflictMarkers::Refused;
    if (view::DiffIndex conflicts = pane.document.conflict_count(); conflicts > 0) {
        std::string text = view::unresolved_message(conflicts)
            + "\n\nYes: go to the first conflict\nNo: write with conflict markers, to finish the merge later";
        int answer = ask(state, text, "Write", IDYES);
        if (answer != IDNO)
            target.last_write = view::WriteResult::NotWritten;
        if (answer == IDCANCEL)
            return true;
        if (answer == IDYES) {
            for (view::DiffIndex k = 0; k < pane.document.difference_count(); ++k) {
                if (pane.document.is_conflict(k)) {
                    // Current too, so that a take acts there.
                    view::set_current_difference(state.comparison, k);
                    bring_difference_to_top(state, k);
                    scroll_pane_to(pane, k);
                    auto line = SendMessage(
                        pane.edit, EM_LINEINDEX, static_cast<WPARAM>(pane.document.difference_lines(k).first), 0);
                    SendMessage(pane.edit, EM_SETSEL, static_cast<WPARAM>(line), line);
                    break;
                }
            }
            return true;
        }
        markers = view::ConflictMarkers::Written;
    }
    bool kept = !target.path.empty() && target.line_ends == TargetLineEnds::Kept;
    view::MergedLineEnds ends = kept ? view::MergedLineEnds::Kept : state.options.write_line_ends;
    std::string path = target.path;
    view::Backup backup = view::Backup::None;
    if (path.empty()) {
        OpenFileName& dialog = state.dialogs.output;
        if (!GetSaveFileName(&dialog))
            return true;
        remember_directory(dialog);
        path = dialog.file;
        backup = view::Backup::Keep;
    }
    view::WriteResult result = view::write_merged_document(pane.document, comparison, path, backup, ends, markers);
    if (!target.path.empty()) {
        target.last_write = result;
        target.markers_written = result == view::WriteResult::Written && markers == view::ConflictMarkers::Written;
    }
    if (result == view::WriteResult::Written) {
        caption_after_write(state, path);
        note_work_saved(state);
    }
    return true;
}

void show_base_lines(MainWindowState& state)
{
    const view::Comparison& comparison = state.comparison;
    // The current difference, else the one at the top of the panes.
    view::DiffIndex k
        = comparison.current_difference >= 0 ? comparison.current_difference : difference_at_top(comparison);
    std::optional<view::BaseText> base = state.merged.base ? std::nullopt : base_text(comparison);
    const view::BaseText* shown = state.merged.base ? &*state.merged.base : base ? &*base : nullptr;
    if (k < 0 || !shown) {
        show_alert(comparison.base_path.empty()
                ? "No base: the pair was not given one (--base)"
                : "The base's lines are not known: no Diff has compared it with both files",
            ALERT_WARNING);
        return;
    }
    // One difference's three versions: the block a conflict shows, whatever is
    // picked or typed there now.
    view::MergedDocument versions;
    versions.build(
        comparison, { name_of(comparison.file1.path, "File 1"), name_of(comparison.file2.path, "File 2") }, shown);
    std::string text = "Difference " + std::to_string(k + 1) + " of " + std::to_string(comparison.difference_count())
        + "\n\n" + versions.conflict_block_text(k);
    MessageBox(state.windows.main, text.c_str(), "Base Lines", MB_OK | MB_ICONINFORMATION);
}

bool unsaved_work(const MainWindowState& state)
{
    // The question belongs to a merge in sight: the merged pane shown, as it is from
    // the start in --output mode. Picks in a plain comparison go unasked, as ever.
    return state.merged.built && !state.comparison.history.saved();
}

void note_work_saved(MainWindowState& state)
{
    state.comparison.history.mark_saved();
}

bool may_drop_work(MainWindowState& state, const std::function<void()>& write)
{
    if (!unsaved_work(state))
        return true;
    std::string text = "The picks and edits of this merge have not been written.\n\nYes: Write\nNo: Discard them";
    // A merge handed to us (--output): its caller takes an unwritten file as unresolved.
    if (!state.write_target.path.empty() && state.write_target.uncompared == UncomparedWrite::Refused)
        text += "\n\nIf nothing is written, " + state.write_target.path + " stays unresolved.";
    int answer = ask(state, text, "Unsaved merge", IDNO);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO) {
        note_work_saved(state);
        return true;
    }
    write();
    return !unsaved_work(state);
}

} // namespace shell
