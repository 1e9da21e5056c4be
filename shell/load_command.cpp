// SPDX-License-Identifier: MIT
// Loading File 1 and File 2 on worker threads.
//
// Invariants:
//  (1) Only the window's thread touches the comparison; a load's worker only posts
//      WM_LOAD_ENDED, through the platform's one call made for other threads.
//  (2) state.load.runs[i] is set from the start of File i+1's load until its
//      WM_LOAD_ENDED has been handled, so one load at most runs for a pane, and
//      its end is handled once; a stale notice finds nothing finished to handle.
//  (3) A cancelled load leaves the comparison, the bar, the panes and the caption
//      as they were, and drops the waiting Diff.
//  (4) A file is installed once it has been read, but a failure of File 2 is
//      reported only after File 1's load has ended, so that the reports come in
//      file order, as when both were read on the window's thread.
//  (5) Loads installed all or none (a Reload) wait for each other: once all have
//      ended, either every file is installed, or none is and the failures are
//      reported (in file order), the Diff that waited dropped.
#include "shell/load_command.h"

#include "shell/diff_command.h"
#include "shell/file_dialogs.h"
#include "shell/file_watches.h"
#include "shell/find_command.h"
#include "shell/pane_area.h"
#include "shell/resources.h"
#include "shell/scrolling.h"
#include "shell/test_script.h"
#include "shell/window_caption.h"

#include "platform/window.h"
#include "view/text/text_columns.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <system_error>
#include <utility>

namespace shell {

using namespace platform;

namespace {

constexpr UINT TICK_MS = 100; // how often the caption follows the loads

view::Pane pane_of(std::size_t index)
{
    return index == 0 ? view::Pane::Left : view::Pane::Right;
}
std::size_t index_of(view::Pane pane)
{
    return pane == view::Pane::Left ? 0 : 1;
}

// The steps after a file is in its record: its pane's horizontal range, the shared
// bar's range and position, its title strip and both panes repainted, the caption.
void show_loaded_file(MainWindowState& state, view::Pane pane)
{
    const ShellWindows& windows = state.windows;
    const view::FileRecord& record = state.comparison.record_of(pane);
    assert(record.lines && "an installed file has its line store");
    state.panes.of(pane).max_line_width = view::max_line_width(*record.lines);
    update_horizontal_range(state, pane);
    SetScrollRange(windows.shared_bar, SB_CTL, 1, record.line_count, true);
    SetScrollPos(windows.shared_bar, SB_CTL, 0, true);
    InvalidateRect(pane == view::Pane::Left ? windows.title1 : windows.title2, nullptr, false);
    invalidate_rows(windows.pane1, Erase::Background);
    invalidate_rows(windows.pane2, Erase::Background);
    forget_find_position(state);
    watch_loaded_file(state, pane);
    caption_after_load(state);
}

// (5): all loads have ended; installs every file when each was read, else reports
// the failures and keeps what is shown.
void install_all_or_none(MainWindowState& state)
{
    LoadState& load = state.load;
    bool all_read = std::all_of(std::begin(load.runs), std::end(load.runs),
        [](const auto& run) { return !run || (run->read_whole() && !run->cancelled()); });
    for (std::size_t i = 0; i < std::size(load.runs); ++i) {
        std::unique_ptr<view::LoadRun> ended = std::move(load.runs[i]);
        if (!ended)
            continue;
        if (all_read) {
            if (ended->finish(state.comparison, pane_of(i)) == view::LoadResult::Loaded)
                show_loaded_file(state, pane_of(i));
        } else if (!ended->read_whole()) {
            bool cancelled = ended->cancelled();
            ended->finish(state.comparison, pane_of(i)); // reports why, changes nothing
            // Unreadable now, it is not what the pane shows.
            state.reload.changed[i] = state.reload.changed[i] || !cancelled;
        }
        // What is shown is as stale as before the Reload.
        if (!all_read)
            state.reload.changed[i] = state.reload.changed[i] || state.reload.changed_before[i];
    }
    if (!all_read) {
        load.waiting_diff = 0;
        load.base_path.clear();
        state.reload.top_row.reset();
    }
}

// The last running load has ended: the pointer and the caption as before the
// loads, then the Diff that waited, then a test script's next command.
void loads_done(MainWindowState& state)
{
    LoadState& load = state.load;
    assert(!load.running() && "(2): called once the last load has been handled");
    HWND main = state.windows.main;
    KillTimer(main, LOAD_TIMER);
    SetCursor(load.previous_cursor);
    load.budget.reset();
    load.install = LoadInstall::EachWhenRead;
    if (!load.base_path.empty())
        state.comparison.base_path = std::exchange(load.base_path, {});
    show_caption(state);
    if (int diff = std::exchange(load.waiting_diff, 0))
        PostMessage(main, WM_COMMAND, static_cast<WPARAM>(diff), 0);
    // After the Diff's command: a script waits for its run.
    if (!state.script.commands.empty())
        post_script_next(state.script, main);
}

} // namespace

bool load_running(const MainWindowState& state)
{
    return state.load.running();
}

void start_load(MainWindowState& state, view::Pane pane, const std::string& path, LoadInstall install)
{
    // A running Diff compares the file being replaced: its result would describe
    // other lines.
    cancel_diff(state);
    LoadState& load = state.load;
    bool first = !load_running(state);
    if (first) {
        load.budget = std::make_shared<view::MemoryBudget>();
        load.install = install;
    }
    forget_change(state, pane);
    std::unique_ptr<view::LoadRun>& slot = load.runs[index_of(pane)];
    slot.reset(); // the pane's running load, cancelled and waited for (2)
    HWND main = state.windows.main;
    slot = view::LoadRun::start(path, load.budget, [main] { PostMessageFromAnyThread(main, WM_LOAD_ENDED, 0, 0); });
    if (!slot) {
        // No worker (already reported): nothing more runs for this pane.
        if (!first && !load_running(state))
            loads_done(state);
        return;
    }
    if (!first)
        return;
    load.started = std::chrono::steady_clock::now();
    // The pointer says a file is coming, though the window still answers.
    load.previous_cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetTimer(main, LOAD_TIMER, TICK_MS);
}

void load_as_empty(MainWindowState& state, view::Pane pane, const std::string& path)
{
    cancel_diff(state);
    bool running = load_running(state);
    state.load.runs[index_of(pane)].reset(); // (2)
    if (view::install_file(state.comparison, pane, path, view::FileReading { view::LineStore(), 0 })
        == view::LoadResult::Loaded)
        show_loaded_file(state, pane);
    if (running && !load_running(state))
        loads_done(state);
}

void cancel_loads(MainWindowState& state)
{
    LoadState& load = state.load;
    bool cancelled = false;
    for (auto& run : load.runs) {
        // A file read already, waiting to report its failure, is not cancelled.
        if (!run || run->cancelled() || run->finished())
            continue;
        run->cancel();
        cancelled = true;
    }
    if (!cancelled)
        return;
    load.waiting_diff = 0; // (3)
    state.reload.top_row.reset();
    load.base_path.clear(); // it belongs to the pair that does not come
    SetCursor(load.previous_cursor);
    show_caption(state);
}

void on_load_ended(MainWindowState& state)
{
    if (!load_running(state))
        return; // (2): a stale notice
    LoadState& load = state.load;
    if (load.install == LoadInstall::AllOrNone) {
        bool all_ended = std::all_of(
            std::begin(load.runs), std::end(load.runs), [](const auto& run) { return !run || run->finished(); });
        if (!all_ended)
            return; // (5)
        install_all_or_none(state);
        loads_done(state);
        return;
    }
    bool earlier_running = false; // (4)
    for (std::size_t i = 0; i < std::size(load.runs); ++i) {
        if (!load.runs[i])
            continue;
        if (!load.runs[i]->finished() || (earlier_running && !load.runs[i]->read_whole())) {
            earlier_running = true;
            continue;
        }
        std::unique_ptr<view::LoadRun> ended = std::move(load.runs[i]);
        if (ended->finish(state.comparison, pane_of(i)) == view::LoadResult::Loaded)
            show_loaded_file(state, pane_of(i));
    }
    if (!load_running(state))
        loads_done(state);
}

void on_load_timer(MainWindowState& state)
{
    if (!load_running(state)) {
        KillTimer(state.windows.main, LOAD_TIMER);
        return;
    }
    show_caption(state);
}

bool hold_while_loading(MainWindowState& state, int command)
{
    if (!load_running(state))
        return false;
    switch (command) {
    case CMD_FILE1:
    case CMD_FILE2:
    case CMD_WRITE:
    case CMD_RELOAD: return true;
    case CMD_DIFF:
    case CMD_FASTER_DIFF: state.load.waiting_diff = command; return true;
    default: return false;
    }
}

void finish_loads(MainWindowState& state)
{
    for (auto& run : state.load.runs) {
        if (run)
            run->wait();
    }
    on_load_ended(state);
}

void end_loads(MainWindowState& state)
{
    for (auto& run : state.load.runs)
        run.reset(); // cancels and waits for the worker
    state.load.waiting_diff = 0;
    state.load.base_path.clear();
    state.load.budget.reset();
}

void load_command_line_files(MainWindowState& state, const std::vector<std::string>& paths,
    std::optional<view::Pane> empty_side, const std::string& base_path)
{
    std::size_t count = std::min<std::size_t>(paths.size(), 2);
    constexpr view::Pane PANES[] = { view::Pane::Left, view::Pane::Right };
    for (std::size_t i = 0; i < count; ++i) {
        OpenFileName& dialog = state.dialogs.of(PANES[i]);
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(paths[i], error);
        dialog.file = error ? paths[i] : absolute.string();
        auto slash = dialog.file.rfind('/');
        dialog.file_offset = slash == std::string::npos ? 0 : static_cast<std::int32_t>(slash + 1);
    }
    // Both files are read at once, each on a worker, and installed in turn as if
    // chosen, their failures reported then; empty_side is not read.
    for (std::size_t i = 0; i < count; ++i) {
        OpenFileName& dialog = state.dialogs.of(PANES[i]);
        remember_directory(dialog);
        if (empty_side == PANES[i])
            load_as_empty(state, PANES[i], dialog.file);
        else
            start_load(state, PANES[i], dialog.file);
    }
    // After the files: loading one drops the base of the pair before.
    if (load_running(state))
        state.load.base_path = base_path;
    else
        state.comparison.base_path = base_path;
    // The Diff waits for the loads; a merge handed to us is always compared.
    bool compared = state.options.pair_opened == PairOpened::Compared
        || state.write_target.uncompared == UncomparedWrite::Refused;
    if (count == 2 && compared)
        PostMessage(state.windows.main, WM_COMMAND, CMD_DIFF, 0);
}

} // namespace shell
