// SPDX-License-Identifier: MIT
// The main window: start-up, the window classes, the child layout, the command
// table of the menu and the accelerators, and the file commands. Every command
// works on the main window's state (shell_state.h) and runs to completion inside
// MAINWNDPROC, except Diff, whose engine runs on (diff_command.h), and the loads,
// whose reading runs on (load_command.h).
#include "shell/main_window.h"

#include "shell/about_box.h"
#include "shell/alert_box.h"
#include "shell/brushes.h"
#include "shell/diff_command.h"
#include "shell/drop_command.h"
#include "shell/edit_menu.h"
#include "shell/file_dialogs.h"
#include "shell/file_watches.h"
#include "shell/find_command.h"
#include "shell/folder_list.h"
#include "shell/layout.h"
#include "shell/load_command.h"
#include "shell/merged_pane.h"
#include "shell/overview_strip.h"
#include "shell/pane.h"
#include "shell/pane_area.h"
#include "shell/reload_command.h"
#include "shell/remembered.h"
#include "shell/resource_registration.h"
#include "shell/resources.h"
#include "shell/scrolling.h"
#include "shell/selection.h"
#include "shell/test_script.h"
#include "shell/title_strip.h"
#include "shell/window_caption.h"
#include "shell/write_checks.h"

#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "view/merge/merged_writer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shell {

using namespace platform;

namespace {

constexpr UINT CLASS_STYLE = CS_VREDRAW | CS_HREDRAW; // 3: redraw on any size change

// Write: the target comes from the save dialog, which asks before overwriting,
// unless the command line fixed it.
void write_merged(MainWindowState& state)
{
    WriteTarget& target = state.write_target;
    target.markers_written = false;
    if (refuse_unresolved_write(state) || refuse_uncompared_write(state)) {
        target.last_write = view::WriteResult::NotWritten;
        return;
    }
    const view::Comparison& comparison = state.comparison;
    // A merge handed to us keeps the line ends of the files it came from.
    bool kept = !target.path.empty() && target.line_ends == TargetLineEnds::Kept;
    view::MergedLineEnds ends = kept ? view::MergedLineEnds::Kept : state.options.write_line_ends;
    if (!target.path.empty()) {
        target.last_write = view::write_merged_file(comparison, target.path, view::Backup::None, ends);
        note_own_write(state, target.path);
        if (target.last_write == view::WriteResult::Written) {
            caption_after_write(state, target.path);
            note_work_saved(state);
        }
        return;
    }
    OpenFileName& dialog = state.dialogs.output;
    if (!GetSaveFileName(&dialog))
        return;
    remember_directory(dialog);
    note_dialog_folder(state, CMD_WRITE);
    view::WriteResult written = view::write_merged_file(comparison, dialog.file, view::Backup::Keep, ends);
    note_own_write(state, dialog.file);
    if (written == view::WriteResult::Written) {
        caption_after_write(state, dialog.file);
        note_work_saved(state);
    }
}

// Write: from the merged pane once it shows the merge, else from the picks, as ever.
void write_command(MainWindowState& state)
{
    if (!write_from_merged_pane(state))
        write_merged(state);
    note_pair_written(state);
}

// Whether the pair's unsaved picks and edits may go (asking first).
bool may_leave_pair(MainWindowState& state)
{
    return may_drop_work(state, [&state] { write_command(state); });
}

// The test script's text typed over the lines of the current difference in the
// merged pane, as the user would select them and type.
void type_from_script(MainWindowState& state)
{
    if (state.script.typed.empty())
        return;
    std::string text = std::move(state.script.typed.front());
    state.script.typed.pop_front();
    HWND edit = state.merged.edit;
    if (!state.merged.built || !edit)
        return;
    // The current difference's lines, else those at the pane's cursor.
    view::DiffIndex k = state.comparison.current_difference;
    auto [first, count] = k >= 0
        ? state.merged.document.difference_lines(k)
        : state.merged.document.slot_lines(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
    LRESULT start = SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(first), 0);
    LRESULT end = SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(first + count), 0);
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(start), end < 0 ? -1 : end);
    SendMessage(edit, EM_REPLACESEL, text.size(), reinterpret_cast<LPARAM>(text.data()));
}

// The check mark of an option's item: checked while option has its checked value.
template <typename Option> void show_check_mark(HWND main, int command, Option option, Option checked)
{
    CheckMenuItem(
        GetMenu(main), static_cast<UINT>(command), MF_BYCOMMAND | (option == checked ? MF_CHECKED : MF_UNCHECKED));
}

// Gives a two-valued option its other value and shows it in the item's check mark.
template <typename Option> void toggle_option(HWND main, int command, Option& option, Option checked, Option unchecked)
{
    option = option == checked ? unchecked : checked;
    show_check_mark(main, command, option, checked);
}

void show_option_marks(const MainWindowState& state)
{
    const ShellOptions& options = state.options;
    HWND main = state.windows.main;
    show_check_mark(main, CMD_LINE_NUMBERS, options.line_numbers, LineNumbers::Shown);
    show_check_mark(main, CMD_COMPRESS_SPACES, state.comparison.compress_spaces_on, view::CompressSpaces::On);
    show_check_mark(main, CMD_LINE_CHANGES, options.line_changes, LineChanges::Shown);
    show_check_mark(main, CMD_KEEP_LINE_ENDS, options.write_line_ends, view::MergedLineEnds::Kept);
    show_check_mark(main, CMD_COMPARE_ON_OPEN, options.pair_opened, PairOpened::Compared);
    show_check_mark(main, CMD_OVERVIEW_STRIP, options.overview, OverviewStrip::Shown);
    show_check_mark(main, CMD_SCROLL_TOGETHER, options.sideways, SidewaysScroll::Together);
}

// The pixels the overview strip takes beside the shared bar: none while it is hidden.
int overview_width(const ShellOptions& options)
{
    return options.overview == OverviewStrip::Shown ? OVERVIEW_WIDTH : 0;
}

// An ignore option of the engine: applies to the next Diff, as Compress spaces does;
// the caption says at once which are on.
void toggle_ignore(MainWindowState& state, int command, bool& ignored)
{
    toggle_option(state.windows.main, command, ignored, true, false);
    show_caption(state);
}

LRESULT on_command(MainWindowState& state, WPARAM wparam)
{
    const ShellWindows& windows = state.windows;
    ShellOptions& options = state.options;
    if (diff_running(state) && refused_while_diff_runs(LOWORD(wparam)))
        return 0;
    if (hold_while_loading(state, LOWORD(wparam)))
        return 0;
    // Every command that puts other files, or the same files read again, in place of
    // the pair: its picks and edits would go. A drop asks in drop_on_pane.
    int id = LOWORD(wparam);
    bool leaves_pair = id == CMD_FOLDER_LIST || id == CMD_OPEN_PAIR || id == CMD_FILE1 || id == CMD_FILE2
        || id == CMD_RELOAD || id == CMD_COMPARE_FOLDERS || id == CMD_SCRIPT_COMPARE_FOLDERS
        || (id >= CMD_RECENT_PAIR && id < CMD_RECENT_PAIR + RECENT_PAIR_COMMANDS);
    if (leaves_pair && !may_leave_pair(state))
        return 0;
    if (run_folder_command(state, LOWORD(wparam)))
        return 0;
    if (run_recent_command(state, LOWORD(wparam)))
        return 0;
    switch (LOWORD(wparam)) {
    case CMD_FILE1: choose_and_load_file(state, state.dialogs.file1, CMD_FILE1); break;
    case CMD_FILE2: choose_and_load_file(state, state.dialogs.file2, CMD_FILE2); break;
    case CMD_MERGED_RESULT:
        show_merged_pane(state, !state.merged.shown);
        CheckMenuItem(
            GetMenu(windows.main), CMD_MERGED_RESULT, MF_BYCOMMAND | (state.merged.shown ? MF_CHECKED : MF_UNCHECKED));
        break;
    case CMD_BASE_LINES: show_base_lines(state); break;
    case CMD_SCRIPT_ANSWER_YES:
    case CMD_SCRIPT_ANSWER_NO:
    case CMD_SCRIPT_ANSWER_CANCEL: {
        int command = LOWORD(wparam);
        state.script.answers.push_back(command == CMD_SCRIPT_ANSWER_YES ? IDYES
                : command == CMD_SCRIPT_ANSWER_NO                       ? IDNO
                                                                        : IDCANCEL);
        break;
    }
    case CMD_SCRIPT_TYPE: type_from_script(state); break;
    case CMD_DIFF: start_diff(state); break;
    case CMD_CANCEL:
        cancel_loads(state);
        cancel_diff(state);
        cancel_find(state);
        break;
    case CMD_FIND: open_find_box(state); break;
    case CMD_FIND_NEXT: start_find_step(state, view::Direction::Next); break;
    case CMD_FIND_PREV: start_find_step(state, view::Direction::Prev); break;
    case CMD_SCRIPT_FIND: run_script_find(state); break;
    case CMD_FASTER_DIFF: start_faster_diff(state); break;
    case CMD_WRITE: write_command(state); break;
    case CMD_QUIT:
        if (may_leave_pair(state))
            PostQuitMessage(0);
        break;
    case CMD_LINE_NUMBERS:
        toggle_option(windows.main, CMD_LINE_NUMBERS, options.line_numbers, LineNumbers::Shown, LineNumbers::Hidden);
        update_horizontal_range(state, view::Pane::Left);
        update_horizontal_range(state, view::Pane::Right);
        invalidate_rows(windows.pane1, Erase::Background);
        invalidate_rows(windows.pane2, Erase::Background);
        break;
    case CMD_LINE_CHANGES:
        toggle_option(windows.main, CMD_LINE_CHANGES, options.line_changes, LineChanges::Shown, LineChanges::Hidden);
        invalidate_rows(windows.pane1, Erase::Background);
        invalidate_rows(windows.pane2, Erase::Background);
        break;
    case CMD_COMPRESS_SPACES:
        toggle_option(windows.main, CMD_COMPRESS_SPACES, state.comparison.compress_spaces_on, view::CompressSpaces::On,
            view::CompressSpaces::Off);
        break;
    case CMD_KEEP_LINE_ENDS:
        toggle_option(windows.main, CMD_KEEP_LINE_ENDS, options.write_line_ends, view::MergedLineEnds::Kept,
            view::MergedLineEnds::CrLf);
        break;
    case CMD_COMPARE_ON_OPEN:
        toggle_option(
            windows.main, CMD_COMPARE_ON_OPEN, options.pair_opened, PairOpened::Compared, PairOpened::WaitsForDiff);
        break;
    case CMD_COMPARE_FOLDERS: compare_folders(state); break;
    case CMD_SCRIPT_DROP: run_script_drop(state); break;
    case CMD_SCRIPT_COMPARE_FOLDERS: run_script_compare_folders(state); break;
    case CMD_OVERVIEW_STRIP: {
        toggle_option(windows.main, CMD_OVERVIEW_STRIP, options.overview, OverviewStrip::Shown, OverviewStrip::Hidden);
        Rect client;
        GetClientRect(windows.main, &client);
        layout_children(state, static_cast<std::uint16_t>(client.width()), static_cast<std::uint16_t>(client.height()));
        break;
    }
    case CMD_RELOAD: reload_files(state); break;
    case CMD_FIRST_LINE: scroll_vertical(state, SB_TOP, 0); break;
    case CMD_LAST_LINE: scroll_vertical(state, SB_BOTTOM, 0); break;
    case CMD_SCROLL_TOGETHER:
        toggle_option(
            windows.main, CMD_SCROLL_TOGETHER, options.sideways, SidewaysScroll::Together, SidewaysScroll::OnePane);
        break;
    case CMD_IGNORE_CASE: toggle_ignore(state, CMD_IGNORE_CASE, state.comparison.ignore.letter_case); break;
    case CMD_IGNORE_SPACE_AMOUNT:
        toggle_ignore(state, CMD_IGNORE_SPACE_AMOUNT, state.comparison.ignore.space_amount);
        break;
    case CMD_IGNORE_BLANK_LINES:
        toggle_ignore(state, CMD_IGNORE_BLANK_LINES, state.comparison.ignore.blank_lines);
        break;
    case CMD_ABOUT: DialogBox(windows.instance, "ABOUT_DIALOG", windows.main, about_dialog_proc); break;
    case CMD_REPORT_CAPTION: state.script.captions.push_back(GetWindowText(windows.main)); break;
    case CMD_COPY: copy_selection(state); break;
    case CMD_COPY_DIFFERENCE: copy_difference(state); break;
    case CMD_SELECT_ALL: select_all(state); break;
    case CMD_REPORT_CLIPBOARD: state.script.clipboards.push_back(GetClipboardData(CF_TEXT)); break;
    default:
        // Next, Prev and the picks act from the menu bar as from the context menu.
        run_difference_command(state, LOWORD(wparam));
        break;
    }
    return 0;
}

LRESULT on_key_down(MainWindowState& state, WPARAM wparam, LPARAM lparam)
{
    auto key = static_cast<int>(wparam);
    auto repeat = static_cast<std::int32_t>(LOWORD(static_cast<std::uint64_t>(lparam)));
    if (folder_list_shown(state)) {
        folder_list_key(state, key);
        return 0;
    }
    // Shift with the caret keys selects; the panes stay where the caret is.
    if (GetKeyState(VK_SHIFT) < 0 && extend_selection(state, key))
        return 0;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: scroll_vertical(state, key, repeat); break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT: scroll_horizontal(state, pane_under_pointer(state), key, repeat); break;
    default: break; // every other key is ignored, and not passed on
    }
    return 0;
}

LRESULT on_size(MainWindowState& state, LPARAM lparam)
{
    auto size = static_cast<std::uint64_t>(lparam);
    layout_children(state, LOWORD(size), HIWORD(size));
    layout_folder_list(state, LOWORD(size), HIWORD(size));
    return 0;
}

// The shared bar's requests; the main window has no other vertical bar.
LRESULT on_vertical_scroll(MainWindowState& state, WPARAM wparam)
{
    scroll_vertical(state, scroll_code(wparam), scroll_position(wparam));
    return 0;
}

// The mouse wheel scrolls both panes three rows per notch, as the vertical keys
// would; partial notches (fine-grained wheels) add up until they make a row.
LRESULT on_mouse_wheel(MainWindowState& state, WPARAM wparam)
{
    constexpr int NOTCH = 120;
    constexpr int ROWS_PER_NOTCH = 3;
    int& pending = state.pending_wheel_delta;
    pending += wheel_delta(wparam) * ROWS_PER_NOTCH;
    int rows = pending / NOTCH;
    pending -= rows * NOTCH;
    if (rows != 0)
        scroll_vertical(state, SB_THUMBPOSITION, state.comparison.shared_top_row - rows);
    return 0;
}

// The main window goes, and its children with it: the brushes its panes and title
// strips made are freed (a brush freed while a child still paints draws nothing).
LRESULT on_destroy(MainWindowState& state)
{
    // Its frame, while it still has one, for the settings written at the end.
    collect_remembered(state);
    end_diff(state);
    end_loads(state);
    end_find(state);
    delete_brushes(state.brushes);
    PostQuitMessage(0);
    return 0;
}

} // namespace

// A class of the shell: style 3, the arrow cursor, no extra bytes.
static WindowClass shell_class(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon, HBRUSH background)
{
    WindowClass window_class;
    window_class.style = CLASS_STYLE;
    window_class.procedure = procedure;
    window_class.instance = instance;
    window_class.icon = icon;
    window_class.cursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.background = background;
    window_class.class_name = name;
    return window_class;
}

bool register_classes(HINSTANCE instance)
{
    WindowClass main_class = shell_class(
        instance, "DUOSCAN", MAINWNDPROC, LoadIcon(instance, "APP_ICON"), ColorIndexBrush(COLOR_WINDOW + 1));
    main_class.menu_name = "MENU_1";
    return RegisterClass(main_class)
        && RegisterClass(shell_class(
            instance, "DiffTitle", TITLEWNDPROC, LoadIcon(nullptr, IDI_APPLICATION), GetStockObject(LTGRAY_BRUSH)))
        && RegisterClass(shell_class(
            instance, "DiffEdit", EDITWNDPROC, LoadIcon(nullptr, IDI_APPLICATION), ColorIndexBrush(COLOR_WINDOW + 1)))
        && RegisterClass(
            shell_class(instance, "FolderList", FOLDERLISTPROC, LoadIcon(nullptr, IDI_APPLICATION), nullptr))
        && RegisterClass(shell_class(instance, "DiffOverview", OVERVIEWPROC, LoadIcon(nullptr, IDI_APPLICATION),
            ColorIndexBrush(COLOR_WINDOW + 1)));
}

StartedProgram start_program(HINSTANCE instance, HINSTANCE previous, RememberedSettings remembered)
{
    auto owned = std::make_unique<MainWindowState>();
    MainWindowState& state = *owned;
    state.remembered = std::move(remembered);
    ShellWindows& windows = state.windows;
    windows.instance = instance;
    register_resources();
    if (!previous)
        register_classes(instance);
    install_alert_box();
    HACCEL accelerators = LoadAccelerators(instance, "KORVA_ACC");

    OpeningFrame frame = opening_frame(state.remembered.settings);
    HWND main = CreateWindow("DUOSCAN", "Duoscan v1.2", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame.x, frame.y, frame.width,
        frame.height, nullptr, 0, instance, &state);
    if (!main)
        return { nullptr, accelerators, std::move(owned) };
    windows.main = main;
    // Without settings, Changes in lines, Keep line ends and Compare on open are on
    // at start and the dialogs start where they always did.
    apply_remembered(state);
    show_option_marks(state);
    show_recent_pairs(state);
    show_edit_menu(state); // nothing to undo yet

    Rect client;
    GetClientRect(main, &client);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    ChildLayout layout = startup_layout(client.width(), client.height(), bar, overview_width(state.options));
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    auto create
        = [&](const char* class_name, const char* name, std::uint32_t style, const ChildGeometry& at, void* params) {
              return CreateWindow(class_name, name, style, at.x, at.y, at.width, at.height, main, 0, instance, params);
          };
    // The panes store their own handles while they are created (their size
    // message arrives before CreateWindow returns).
    PaneCreation pane1 { &state, &windows.pane1 };
    PaneCreation pane2 { &state, &windows.pane2 };
    create("DiffEdit", "edit1", child | WS_CLIPCHILDREN, layout.pane1, &pane1);
    create("DiffEdit", "edit2", child | WS_CLIPCHILDREN, layout.pane2, &pane2);
    windows.shared_bar = create("scrollbar", "", child | SBS_VERT, layout.shared_bar, nullptr);
    windows.title1 = create("DiffTitle", "Title1", child, layout.title1, &state);
    windows.title2 = create("DiffTitle", "Title2", child, layout.title2, &state);
    windows.overview = create("DiffOverview", "Overview", child, layout.overview, &state);
    create_merged_pane(state);
    // Once the children stand: the size message it brings lays them out.
    if (frame.maximized)
        ShowWindow(main, SW_MAXIMIZE);
    return { main, accelerators, std::move(owned) };
}

int win_main(HINSTANCE instance, HINSTANCE previous, const std::vector<std::string>& paths)
{
    StartedProgram program = start_program(instance, previous);
    if (!program.main)
        return 1;
    load_command_line_files(*program.state, paths);
    int code = run_message_loop(program.main, program.accelerators);
    // Quit leaves the window standing: a Diff's engine and the loads must still
    // stop before the window system goes.
    end_diff(*program.state);
    end_loads(*program.state);
    stop_folder_comparison(*program.state); // a folder pair opened from Recent pairs
    return code;
}

void layout_children(MainWindowState& state, std::uint16_t cx, std::uint16_t cy)
{
    const ShellWindows& windows = state.windows;
    if (!windows.shared_bar || !windows.pane1 || !windows.pane2 || !windows.title1 || !windows.title2)
        return;
    // The merged pane, when shown, takes the bottom of the client from the panes.
    auto above = static_cast<std::uint16_t>(cy - merged_pane_height(state, cy));
    ChildLayout layout = resize_layout(cx, above, GetSystemMetrics(SM_CXVSCROLL), overview_width(state.options));
    auto move = [](HWND hwnd, const ChildGeometry& at, bool repaint) {
        MoveWindow(hwnd, at.x, at.y, at.width, at.height, repaint);
    };
    move(windows.shared_bar, layout.shared_bar, true);
    move(windows.pane1, layout.pane1, false);
    move(windows.pane2, layout.pane2, false);
    move(windows.title1, layout.title1, false);
    move(windows.title2, layout.title2, false);
    if (windows.overview)
        move(windows.overview, layout.overview, true);
    layout_merged_pane(state, cx, cy);
}

void choose_and_load_file(MainWindowState& state, OpenFileName& dialog, int command)
{
    if (!GetOpenFileName(&dialog))
        return;
    // The directory, then the load, which shows the file once it has been read.
    remember_directory(dialog);
    note_dialog_folder(state, command);
    view::Pane pane = command == CMD_FILE1 ? view::Pane::Left : view::Pane::Right;
    start_load(state, pane, dialog.file);
    // A pair once the other side holds a file too.
    const std::string& other
        = state.comparison.record_of(pane == view::Pane::Left ? view::Pane::Right : view::Pane::Left).path;
    if (!other.empty())
        note_pair_opened(state,
            pane == view::Pane::Left ? view::RecentPair { dialog.file, other }
                                     : view::RecentPair { other, dialog.file });
}

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    MainWindowState& state = procedure_state(hwnd, message, lparam);
    switch (message) {
    case WM_CREATE: prepare_file_dialogs(state.dialogs, state.windows.instance); return 0;
    case WM_DESTROY: return on_destroy(state);
    case WM_SIZE: return on_size(state, lparam);
    case WM_CLOSE:
        if (!may_leave_pair(state))
            return 0;
        return close_pair(state) ? 0 : DefWindowProc(hwnd, message, wparam, lparam);
    case WM_KEYDOWN:
        on_key_down(state, wparam, lparam);
        follow_merged_pane(state);
        return 0;
    case WM_COMMAND:
        if (state.merged.edit && lparam == lparam_from_handle(state.merged.edit)) {
            on_merged_pane_notice(state, HIWORD(wparam));
            return 0;
        }
        on_command(state, wparam);
        follow_merged_pane(state);
        return 0;
    case WM_VSCROLL:
        on_vertical_scroll(state, wparam);
        follow_merged_pane(state);
        return 0;
    case WM_MOUSEWHEEL:
        on_mouse_wheel(state, wparam);
        follow_merged_pane(state);
        return 0;
    case WM_MERGED_FOLLOW: follow_merged_pane(state); return 0;
    case WM_TIMER:
        if (wparam == DIFF_TIMER)
            on_diff_timer(state);
        if (wparam == LOAD_TIMER)
            on_load_timer(state);
        if (wparam == FIND_TIMER)
            on_find_timer(state);
        return 0;
    case WM_DIFF_ENDED:
        forget_selection(state);
        on_diff_ended(state);
        note_work_saved(state);
        follow_merged_pane(state);
        return 0;
    case WM_LOAD_ENDED:
        forget_selection(state);
        on_load_ended(state);
        note_work_saved(state);
        follow_merged_pane(state);
        return 0;
    case WM_FILE_CHANGED: on_file_changed(state, wparam); return 0;
    case WM_SCRIPT_NEXT: on_script_next(state.script, hwnd, state.diff, state.load, find_running(state)); return 0;
    case WM_FINDMSG: on_find_message(state, wparam); return 0;
    case WM_FIND_ENDED: on_find_ended(state); return 0;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

} // namespace shell
