// SPDX-License-Identifier: MIT
// The remembered settings in the main window. What must stay true:
//  (1) Without a settings file the window starts as it always has, except that its
//      first frame fits the screen.
//  (2) The settings are read once, by the program's caller, before the window is
//      made; they are written only where they are kept (never by a test or a test
//      script), at the program's end and when a pair is opened, never from a
//      signal handler.
//  (3) The Recent pairs items are commands CMD_RECENT_PAIR + i for the i-th pair
//      (0-based, newest first); the popup shows exactly settings.recent_pairs.
#include "shell/remembered.h"

#include "shell/folder_list.h"
#include "shell/load_command.h"
#include "shell/resources.h"
#include "shell/shell_state.h"

#include "engine/alert.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "view/settings/settings_file.h"
#include "view/settings/window_placement.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace shell {

using namespace platform;

static_assert(RECENT_PAIR_COMMANDS == static_cast<int>(view::MAX_RECENT_PAIRS), "an item for every recent pair");

namespace {

// One remembered option: its key in the settings file and its place in the main
// window's state. Remembering another option is one line in remembered_options
// (shell_option for one of ShellOptions): an option the settings record has no
// field for is kept by its key, and starts as ShellOptions has it when the file
// does not give it.
struct RememberedOption {
    const char* key;
    bool (*is_on)(const MainWindowState& state);
    void (*set)(MainWindowState& state, bool on);
};

template <auto Member, auto On, auto Off> constexpr RememberedOption shell_option(const char* key)
{
    return { key, [](const MainWindowState& state) { return state.options.*Member == On; },
        [](MainWindowState& state, bool on) { state.options.*Member = on ? On : Off; } };
}

constexpr RememberedOption remembered_options[] = {
    shell_option<&ShellOptions::line_numbers, LineNumbers::Shown, LineNumbers::Hidden>("options.line_numbers"),
    { "options.compress_spaces",
        [](const MainWindowState& state) { return state.comparison.compress_spaces_on == view::CompressSpaces::On; },
        [](MainWindowState& state, bool on) {
            state.comparison.compress_spaces_on = on ? view::CompressSpaces::On : view::CompressSpaces::Off;
        } },
    shell_option<&ShellOptions::line_changes, LineChanges::Shown, LineChanges::Hidden>("options.line_changes"),
    shell_option<&ShellOptions::write_line_ends, view::MergedLineEnds::Kept, view::MergedLineEnds::CrLf>(
        "options.keep_line_ends"),
    shell_option<&ShellOptions::pair_opened, PairOpened::Compared, PairOpened::WaitsForDiff>("options.compare_on_open"),
};

Rect rect_of(const view::WindowRect& rect)
{
    return { rect.x, rect.y, rect.x + rect.width, rect.y + rect.height };
}

view::WindowRect window_rect_of(const Rect& rect)
{
    return { rect.left, rect.top, rect.width(), rect.height() };
}

// The available area of the screen a rectangle is on (the primary one for none);
// empty when the window system knows no screen.
view::WindowRect available_area(const Rect* rect)
{
    MonitorInfo info;
    if (!GetMonitorInfo(MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST), &info))
        return {};
    return window_rect_of(info.work);
}

// Whether a window is fixed to what it was started on: a merge target, or a folder
// list and the pairs opened from it. Such a window neither adds nor opens recent pairs.
bool fixed_window(const MainWindowState& state)
{
    return state.folders || !state.write_target.path.empty();
}

// File's Recent pairs popup and its place in File; null when the menu has none.
struct RecentPopup {
    HMENU file = nullptr;
    int position = -1; // of the popup in file
    HMENU popup = nullptr;
};

RecentPopup recent_popup(HWND main)
{
    HMENU bar = GetMenu(main);
    for (int top = 0; top < GetMenuItemCount(bar); ++top) {
        HMENU file = GetSubMenu(bar, top);
        for (int at = 0; at < GetMenuItemCount(file); ++at) {
            HMENU popup = GetSubMenu(file, at);
            if (popup && GetMenuString(file, static_cast<UINT>(at), MF_BYPOSITION) == RECENT_PAIRS_LABEL)
                return { file, at, popup };
        }
    }
    return {};
}

// A path as a menu label shows it: an ampersand doubled, so that none is a mnemonic.
std::string label_text(const std::string& path)
{
    std::string text;
    for (char c : path) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}

// "&1 LEFT | RIGHT" for the first pair, ... "1&0 ..." for the tenth.
std::string recent_label(std::size_t index, const view::RecentPair& pair)
{
    std::string number = std::to_string(index + 1);
    number.insert(number.size() - 1, "&");
    return number + " " + label_text(pair.left) + " | " + label_text(pair.right);
}

// Why a recent pair's path cannot be opened as its kind; empty when it can.
std::string why_not_there(const std::string& path, view::PairKind kind)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::strerror(errno);
    if (kind == view::PairKind::Folders && !S_ISDIR(status.st_mode))
        return std::strerror(ENOTDIR);
    if (kind == view::PairKind::Files && S_ISDIR(status.st_mode))
        return std::strerror(EISDIR);
    return {};
}

} // namespace

OpeningFrame opening_frame(const view::Settings& settings)
{
    if (settings.window) {
        Rect saved = rect_of(settings.window->normal);
        view::WindowRect at = view::opening_rect(settings.window->normal, available_area(&saved));
        return { at.x, at.y, at.width, at.height, settings.window->maximized };
    }
    view::WindowRect area = available_area(nullptr);
    bool fits = area.width >= view::FIRST_WINDOW_SIZE.width && area.height >= view::FIRST_WINDOW_SIZE.height;
    if (fits || area.width <= 0 || area.height <= 0)
        return { CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT };
    view::WindowRect at = view::opening_rect(std::nullopt, area);
    return { at.x, at.y, at.width, at.height };
}

void apply_remembered(MainWindowState& state)
{
    const view::Settings& settings = state.remembered.settings;
    for (const RememberedOption& option : remembered_options) {
        if (std::optional<bool> on = view::option_value(settings, option.key))
            option.set(state, *on);
    }
    state.dialogs.file1.initial_dir = settings.folders.file1;
    state.dialogs.file2.initial_dir = settings.folders.file2;
    state.dialogs.output.initial_dir = settings.folders.write;
}

void note_dialog_folder(MainWindowState& state, int command)
{
    view::DialogFolders& folders = state.remembered.settings.folders;
    switch (command) {
    case CMD_FILE1: folders.file1 = state.dialogs.file1.initial_dir; return;
    case CMD_FILE2: folders.file2 = state.dialogs.file2.initial_dir; return;
    case CMD_WRITE: folders.write = state.dialogs.output.initial_dir; return;
    default: return;
    }
}

void collect_remembered(MainWindowState& state)
{
    view::Settings& settings = state.remembered.settings;
    for (const RememberedOption& option : remembered_options)
        view::set_option_value(settings, option.key, option.is_on(state));
    WindowPlacement placement;
    if (IsWindow(state.windows.main) && GetWindowPlacement(state.windows.main, &placement)
        && placement.normal.width() > 0 && placement.normal.height() > 0)
        settings.window = view::WindowGeometry { window_rect_of(placement.normal), placement.maximized };
}

void save_remembered(MainWindowState& state)
{
    if (!state.remembered.kept)
        return;
    collect_remembered(state);
    view::save_settings(state.remembered.path, state.remembered.settings);
}

void note_pair_opened(MainWindowState& state, view::RecentPair pair)
{
    if (!state.write_target.path.empty() || (state.folders && pair.kind == view::PairKind::Files))
        return;
    view::add_recent_pair(state.remembered.settings.recent_pairs, std::move(pair));
    show_recent_pairs(state);
    save_remembered(state);
}

void show_recent_pairs(const MainWindowState& state)
{
    RecentPopup recent = recent_popup(state.windows.main);
    if (!recent.popup)
        return;
    while (GetMenuItemCount(recent.popup) > 0)
        DeleteMenu(recent.popup, 0, MF_BYPOSITION);
    const std::vector<view::RecentPair>& pairs = state.remembered.settings.recent_pairs;
    for (std::size_t i = 0; i < pairs.size() && i < RECENT_PAIR_COMMANDS; ++i)
        AppendMenu(recent.popup, 0, CMD_RECENT_PAIR + static_cast<int>(i), recent_label(i, pairs[i]));
    bool usable = !pairs.empty() && !fixed_window(state);
    EnableMenuItem(recent.file, static_cast<UINT>(recent.position), MF_BYPOSITION | (usable ? MF_ENABLED : MF_GRAYED));
}

bool run_recent_command(MainWindowState& state, int command)
{
    if (command < CMD_RECENT_PAIR || command >= CMD_RECENT_PAIR + RECENT_PAIR_COMMANDS)
        return false;
    auto index = static_cast<std::size_t>(command - CMD_RECENT_PAIR);
    const std::vector<view::RecentPair>& pairs = state.remembered.settings.recent_pairs;
    // Dropped while a load runs, as File 1 and File 2 are.
    if (index >= pairs.size() || fixed_window(state) || load_running(state))
        return true;
    view::RecentPair pair = pairs[index];
    for (const std::string& path : { pair.left, pair.right }) {
        if (std::string why = why_not_there(path, pair.kind); !why.empty()) {
            show_alert("Error opening file\n" + path + ": " + why, ALERT_ERROR);
            return true;
        }
    }
    if (pair.kind == view::PairKind::Folders) {
        if (!start_folder_comparison(state, pair.left, pair.right, view::FolderOptions {}, {}))
            return true;
    } else {
        load_command_line_files(state, { pair.left, pair.right });
    }
    note_pair_opened(state, std::move(pair));
    return true;
}

} // namespace shell
