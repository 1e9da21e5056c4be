// SPDX-License-Identifier: MIT
// The main window: start-up, the window classes, the child layout, the command
// table of the menu and the accelerators, and the file commands. Every command
// works on the main window's state (shell_state.h) and runs to completion inside
// MAINWNDPROC, except Diff, whose engine runs on (diff_command.h), and the loads,
// whose reading runs on (load_command.h).
#include "shell/shell.h"

#include "shell/diff_command.h"
#include "shell/folder_list.h"
#include "shell/layout.h"
#include "shell/load_command.h"
#include "shell/pane.h"
#include "shell/resources.h"
#include "shell/scrolling.h"
#include "shell/shell_state.h"
#include "shell/window_caption.h"
#include "shell/write_checks.h"

#include "platform/application.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "view/diff_table.h"
#include "view/line_ends.h"
#include "view/merge_steps.h"
#include "view/merged_writer.h"
#include "view/realign.h"
#include "view/row_mapping.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace shell {

using namespace platform;

namespace {

constexpr UINT CLASS_STYLE = CS_VREDRAW | CS_HREDRAW; // 3: redraw on any size change

// The filter list of all three dialogs: name and pattern pairs, each
// terminated, ended by an empty string.
constexpr char DIALOG_FILTER[] = "All files (*.*)\0*.*\0C programs (*.c)\0*.c\0Header files (*.h)\0*.h\0";

void prepare_dialog(OpenFileName& dialog, HINSTANCE instance, std::uint32_t flags)
{
    dialog = OpenFileName {};
    dialog.owner = nullptr;
    dialog.instance = instance;
    dialog.filter = std::string(DIALOG_FILTER, sizeof DIALOG_FILTER);
    dialog.filter_index = 1;
    dialog.flags = flags;
}

void prepare_dialogs(MainWindowState& state)
{
    HINSTANCE instance = state.windows.instance;
    prepare_dialog(state.file1_dialog, instance, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR); // 0x1808
    prepare_dialog(state.file2_dialog, instance, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    prepare_dialog(state.output_dialog, instance, OFN_OVERWRITEPROMPT); // 2
}

// The next dialog of the record opens in the directory of the file just chosen:
// the path up to its name, without the separator before the name.
void remember_directory(OpenFileName& dialog)
{
    auto offset = static_cast<std::size_t>(std::max<std::int32_t>(dialog.file_offset, 0));
    std::string directory = dialog.file.substr(0, std::min(offset, dialog.file.size()));
    if (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    dialog.initial_dir = directory;
}

// Steps after the dialog: the directory, then the load, which shows the file once
// it has been read (load_command.h).
void load_chosen_file(MainWindowState& state, OpenFileName& dialog, int command)
{
    remember_directory(dialog);
    start_load(state, command == CMD_FILE1 ? view::Pane::Left : view::Pane::Right, dialog.file);
}

// Write: the target comes from the save dialog, which asks before overwriting,
// unless the command line fixed it.
void write_merged(MainWindowState& state)
{
    WriteTarget& target = state.write_target;
    if (refuse_unresolved_write(state) || refuse_uncompared_write(state)) {
        target.written = false;
        return;
    }
    const view::Comparison& comparison = state.comparison;
    // A merge handed to us keeps the line ends of the files it came from.
    bool kept = (!target.path.empty() && target.keeps_line_ends) || state.keep_line_ends_on;
    view::MergedLineEnds ends = kept ? view::MergedLineEnds::Kept : view::MergedLineEnds::CrLf;
    if (!target.path.empty()) {
        target.written = view::write_merged_file(comparison, target.path, view::Backup::None, ends) == view::WriteResult::Written;
        if (target.written)
            caption_after_write(state, target.path);
        return;
    }
    if (!GetSaveFileName(&state.output_dialog))
        return;
    remember_directory(state.output_dialog);
    if (view::write_merged_file(comparison, state.output_dialog.file, view::Backup::Keep, ends) == view::WriteResult::Written)
        caption_after_write(state, state.output_dialog.file);
}

void toggle_option(const MainWindowState& state, std::int32_t& flag, int command)
{
    flag = flag ? 0 : 1;
    CheckMenuItem(GetMenu(state.windows.main), static_cast<UINT>(command), MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED));
}

void toggle_option(const MainWindowState& state, view::CompressSpaces& option, int command)
{
    std::int32_t on = option == view::CompressSpaces::On ? 1 : 0;
    toggle_option(state, on, command);
    option = on ? view::CompressSpaces::On : view::CompressSpaces::Off;
}

LRESULT on_command(MainWindowState& state, WPARAM wparam)
{
    const ShellWindows& windows = state.windows;
    if (diff_running(state) && refused_while_diff_runs(LOWORD(wparam)))
        return 0;
    if (hold_while_loading(state, LOWORD(wparam)))
        return 0;
    if (run_folder_command(state, LOWORD(wparam)))
        return 0;
    switch (LOWORD(wparam)) {
    case CMD_FILE1:
        choose_and_load_file(state.file1_dialog, CMD_FILE1);
        break;
    case CMD_FILE2:
        choose_and_load_file(state.file2_dialog, CMD_FILE2);
        break;
    case CMD_DIFF:
        start_diff(state);
        break;
    case CMD_CANCEL:
        cancel_loads(state);
        cancel_diff(state);
        break;
    case CMD_FASTER_DIFF:
        start_faster_diff(state);
        break;
    case CMD_WRITE:
        write_merged(state);
        note_pair_written(state);
        break;
    case CMD_QUIT:
        PostQuitMessage(0);
        break;
    case CMD_LINE_NUMBERS:
        toggle_option(state, state.line_numbers_on, CMD_LINE_NUMBERS);
        update_horizontal_range(state, view::Pane::Left);
        update_horizontal_range(state, view::Pane::Right);
        invalidate_rows(windows.pane1, true);
        invalidate_rows(windows.pane2, true);
        break;
    case CMD_LINE_CHANGES:
        toggle_option(state, state.line_changes_on, CMD_LINE_CHANGES);
        invalidate_rows(windows.pane1, true);
        invalidate_rows(windows.pane2, true);
        break;
    case CMD_COMPRESS_SPACES:
        toggle_option(state, state.comparison.compress_spaces_on, CMD_COMPRESS_SPACES);
        break;
    case CMD_KEEP_LINE_ENDS:
        toggle_option(state, state.keep_line_ends_on, CMD_KEEP_LINE_ENDS);
        break;
    case CMD_COMPARE_ON_OPEN:
        toggle_option(state, state.compare_on_open_on, CMD_COMPARE_ON_OPEN);
        break;
    case CMD_ABOUT:
        DialogBox(windows.instance, "ABOUT_DIALOG", windows.main, about_dialog_proc);
        break;
    case CMD_REPORT_CAPTION:
        state.reported_captions.push_back(GetWindowText(windows.main));
        break;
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
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        scroll_vertical(state, key, repeat);
        break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        scroll_horizontal(state, pane_under_pointer(state), key, repeat);
        break;
    default:
        break; // every other key is ignored, and not passed on
    }
    return 0;
}

LRESULT on_size(MainWindowState& state, LPARAM lparam)
{
    auto size = static_cast<std::uint64_t>(lparam);
    layout_children(LOWORD(size), HIWORD(size));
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
    end_diff(state);
    end_loads(state);
    ShellBrushes& brushes = state.brushes;
    for (HBRUSH* brush : { &brushes.difference, &brushes.filler, &brushes.picked, &brushes.title, &brushes.line_change }) {
        DeleteObject(*brush);
        *brush = nullptr;
    }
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
    WindowClass main_class = shell_class(instance, "DUOSCAN", MAINWNDPROC, LoadIcon(instance, "APP_ICON"),
        ColorIndexBrush(COLOR_WINDOW + 1));
    main_class.menu_name = "MENU_1";
    return RegisterClass(main_class)
        && RegisterClass(shell_class(instance, "DiffTitle", TITLEWNDPROC, LoadIcon(nullptr, IDI_APPLICATION),
            GetStockObject(LTGRAY_BRUSH)))
        && RegisterClass(shell_class(instance, "DiffEdit", EDITWNDPROC, LoadIcon(nullptr, IDI_APPLICATION),
            ColorIndexBrush(COLOR_WINDOW + 1)))
        && RegisterClass(shell_class(instance, "FolderList", FOLDERLISTPROC, LoadIcon(nullptr, IDI_APPLICATION),
            nullptr));
}

StartedProgram start_program(HINSTANCE instance, HINSTANCE previous)
{
    MainWindowState& state = make_main_window_state();
    ShellWindows& windows = state.windows;
    windows.instance = instance;
    register_resources();
    if (!previous)
        register_classes(instance);
    install_alert_box();
    HACCEL accelerators = LoadAccelerators(instance, "KORVA_ACC");

    HWND main = CreateWindow("DUOSCAN", "Duoscan v1.2", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, 0, instance, nullptr);
    if (!main)
        return {};
    windows.main = main;
    // The options on at start: Changes in lines, Keep line ends and Compare on open.
    for (auto [command, flag] : { std::pair { CMD_LINE_CHANGES, state.line_changes_on },
             std::pair { CMD_KEEP_LINE_ENDS, state.keep_line_ends_on },
             std::pair { CMD_COMPARE_ON_OPEN, state.compare_on_open_on } })
        CheckMenuItem(GetMenu(main), command, MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED));

    Rect client;
    GetClientRect(main, &client);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    ChildLayout layout = startup_layout(client.width(), client.height(), bar);
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    auto create = [&](const char* class_name, const char* name, std::uint32_t style, const ChildGeometry& at,
                      void* params) {
        return CreateWindow(class_name, name, style, at.x, at.y, at.width, at.height, main, 0, instance, params);
    };
    // The panes store their own handles while they are created (their size
    // message arrives before CreateWindow returns).
    create("DiffEdit", "edit1", child | WS_CLIPCHILDREN, layout.pane1, &windows.pane1);
    create("DiffEdit", "edit2", child | WS_CLIPCHILDREN, layout.pane2, &windows.pane2);
    windows.shared_bar = create("scrollbar", "", child | SBS_VERT, layout.shared_bar, nullptr);
    windows.title1 = create("DiffTitle", "Title1", child, layout.title1, nullptr);
    windows.title2 = create("DiffTitle", "Title2", child, layout.title2, nullptr);
    return { main, accelerators };
}

void load_command_line_files(const std::vector<std::string>& paths, std::optional<view::Pane> empty_side,
    const std::string& base_path)
{
    MainWindowState& state = main_window_state();
    std::size_t count = std::min<std::size_t>(paths.size(), 2);
    for (std::size_t i = 0; i < count; ++i) {
        OpenFileName& dialog = i == 0 ? state.file1_dialog : state.file2_dialog;
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(paths[i], error);
        dialog.file = error ? paths[i] : absolute.string();
        auto slash = dialog.file.rfind('/');
        dialog.file_offset = slash == std::string::npos ? 0 : static_cast<std::int32_t>(slash + 1);
    }
    // Both files are read at once, each on a worker, and installed in turn as if
    // chosen, their failures reported then; empty_side is not read.
    auto load = [&](OpenFileName& dialog, int command, view::Pane pane) {
        if (empty_side == pane) {
            remember_directory(dialog);
            load_as_empty(state, pane, dialog.file);
            return;
        }
        load_chosen_file(state, dialog, command);
    };
    if (count > 0)
        load(state.file1_dialog, CMD_FILE1, view::Pane::Left);
    if (count == 2)
        load(state.file2_dialog, CMD_FILE2, view::Pane::Right);
    // After the files: loading one drops the base of the pair before.
    if (load_running(state))
        state.load.base_path = base_path;
    else
        state.comparison.base_path = base_path;
    // The Diff waits for the loads; a merge handed to us is always compared.
    if (count == 2 && (state.compare_on_open_on || state.write_target.needs_comparison))
        PostMessage(state.windows.main, WM_COMMAND, CMD_DIFF, 0);
}

int win_main(HINSTANCE instance, HINSTANCE previous, const std::vector<std::string>& paths)
{
    StartedProgram program = start_program(instance, previous);
    if (!program.main)
        return 1;
    load_command_line_files(paths);
    int code = run_message_loop(program.main, program.accelerators);
    // Quit leaves the window standing: a Diff's engine and the loads must still
    // stop before the window system goes.
    end_diff(main_window_state());
    end_loads(main_window_state());
    return code;
}

void layout_children(std::uint16_t cx, std::uint16_t cy)
{
    const ShellWindows& windows = main_window_state().windows;
    if (!windows.shared_bar || !windows.pane1 || !windows.pane2 || !windows.title1 || !windows.title2)
        return;
    ChildLayout layout = resize_layout(cx, cy, GetSystemMetrics(SM_CXVSCROLL));
    auto move = [](HWND hwnd, const ChildGeometry& at, bool repaint) {
        MoveWindow(hwnd, at.x, at.y, at.width, at.height, repaint);
    };
    move(windows.shared_bar, layout.shared_bar, true);
    move(windows.pane1, layout.pane1, false);
    move(windows.pane2, layout.pane2, false);
    move(windows.title1, layout.title1, false);
    move(windows.title2, layout.title2, false);
}

void choose_and_load_file(OpenFileName& dialog, int command)
{
    if (!GetOpenFileName(&dialog))
        return;
    load_chosen_file(main_window_state(), dialog, command);
}

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    MainWindowState& state = main_window_state();
    switch (message) {
    case WM_CREATE: prepare_dialogs(state); return 0;
    case WM_DESTROY: return on_destroy(state);
    case WM_SIZE: return on_size(state, lparam);
    case WM_CLOSE: return close_pair(state) ? 0 : DefWindowProc(hwnd, message, wparam, lparam);
    case WM_KEYDOWN: return on_key_down(state, wparam, lparam);
    case WM_COMMAND: return on_command(state, wparam);
    case WM_VSCROLL: return on_vertical_scroll(state, wparam);
    case WM_MOUSEWHEEL: return on_mouse_wheel(state, wparam);
    case WM_TIMER:
        if (wparam == DIFF_TIMER)
            on_diff_timer(state);
        if (wparam == LOAD_TIMER)
            on_load_timer(state);
        return 0;
    case WM_DIFF_ENDED: on_diff_ended(state); return 0;
    case WM_LOAD_ENDED: on_load_ended(state); return 0;
    case WM_SCRIPT_NEXT: on_script_next(state); return 0;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

} // namespace shell
