// SPDX-License-Identifier: MIT
// The remembered settings in the main window: the options, folders and frame it
// starts with, what it gives back, and File's Recent pairs.
#include "shell_fixture.h"

#include "shell/folder_list.h"
#include "shell/remembered.h"

namespace {

using namespace platform;

class Remembered : public ShellTest {
protected:
    // The items of File's Recent pairs as "label=id", and whether the popup is greyed.
    std::vector<std::string> recent_items(bool* greyed = nullptr) const
    {
        HMENU file = GetSubMenu(menu(), 1);
        for (int at = 0; at < GetMenuItemCount(file); ++at) {
            HMENU popup = GetSubMenu(file, at);
            if (!popup)
                continue;
            if (greyed)
                *greyed = GetMenuState(file, static_cast<UINT>(at), MF_BYPOSITION) & MF_GRAYED;
            std::vector<std::string> items;
            for (int i = 0; i < GetMenuItemCount(popup); ++i)
                items.push_back(GetMenuString(popup, static_cast<UINT>(i), MF_BYPOSITION) + "="
                    + std::to_string(GetMenuItemID(popup, i)));
            return items;
        }
        ADD_FAILURE() << "File has no popup";
        return {};
    }

    bool checked(int command) const
    {
        return GetMenuState(menu(), static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED;
    }

    static shell::RememberedSettings with(view::Settings settings)
    {
        shell::RememberedSettings remembered;
        remembered.settings = std::move(settings);
        return remembered;
    }
};

// Given every option remembered the other way from its default, we should start
// with each of them so, its check mark showing it, and give them back so.
TEST_F(Remembered, OptionsAndFoldersStartAsRemembered)
{
    view::Settings settings;
    settings.options = { true, true, false, false, false };
    settings.folders = { "/srv/one", "/srv/two", "/srv/out" };
    restart(800, 600, with(settings));
    shell::MainWindowState& state = shell_state();
    EXPECT_EQ(state.options.line_numbers, shell::LineNumbers::Shown);
    EXPECT_EQ(state.comparison.compress_spaces_on, view::CompressSpaces::On);
    EXPECT_EQ(state.options.line_changes, shell::LineChanges::Hidden);
    EXPECT_EQ(state.options.write_line_ends, view::MergedLineEnds::CrLf);
    EXPECT_EQ(state.options.pair_opened, shell::PairOpened::WaitsForDiff);
    for (auto [command, on] : { std::pair { shell::CMD_LINE_NUMBERS, true }, { shell::CMD_COMPRESS_SPACES, true },
             { shell::CMD_LINE_CHANGES, false }, { shell::CMD_KEEP_LINE_ENDS, false },
             { shell::CMD_COMPARE_ON_OPEN, false } }) {
        SCOPED_TRACE(command);
        EXPECT_EQ(checked(command), on);
    }
    EXPECT_EQ(state.dialogs.file1.initial_dir, "/srv/one");
    EXPECT_EQ(state.dialogs.file2.initial_dir, "/srv/two");
    EXPECT_EQ(state.dialogs.output.initial_dir, "/srv/out");

    // A toggle and a file chosen in File 2's dialog are given back; the command
    // line's paths move the dialog for this run only.
    key('I', KEY_CONTROL); // Changes in lines
    load(2, write_file("chosen.txt", "a\n"));
    shell::load_command_line_files(state, { write_file("elsewhere/one.txt", "b\n") });
    pump();
    shell::collect_remembered(state);
    view::Settings back = state.remembered.settings;
    EXPECT_EQ(back.options, (view::RememberedOptions { true, true, true, false, false }));
    EXPECT_TRUE(back.unknown.empty()) << "every option's key is one the record has a field for";
    EXPECT_EQ(back.folders, (view::DialogFolders { "/srv/one", m_directory.string(), "/srv/out" }));
    ASSERT_TRUE(back.window);
    EXPECT_EQ(back.window->normal.width, 800);
    EXPECT_EQ(back.window->normal.height, 600);
}

// Given the window moved and then closed (not quit), its frame should still be
// given back at the end.
TEST_F(Remembered, AClosedWindowGivesBackItsFrame)
{
    MoveWindow(main(), 30, 40, 500, 400, true);
    pump();
    Rect frame;
    GetWindowRect(main(), &frame);
    DestroyWindow(main());
    ptest::run_pending();
    shell::collect_remembered(shell_state());
    ASSERT_TRUE(shell_state().remembered.settings.window);
    EXPECT_EQ(shell_state().remembered.settings.window->normal, (view::WindowRect { frame.left, frame.top, 500, 400 }));
}

// Given no settings, we should start with the defaults, Recent pairs greyed and
// empty, and the window as large as it always was.
TEST_F(Remembered, WithoutSettingsTheStartIsAsAlways)
{
    bool greyed = false;
    EXPECT_TRUE(recent_items(&greyed).empty());
    EXPECT_TRUE(greyed);
    EXPECT_EQ(shell_state().options.line_numbers, shell::LineNumbers::Hidden);
    EXPECT_TRUE(checked(shell::CMD_KEEP_LINE_ENDS));
    Rect frame;
    GetWindowRect(main(), &frame);
    EXPECT_EQ(frame.width(), 800);
    EXPECT_EQ(frame.height(), 600);
}

// Given pairs opened one after another, we should see them newest first, one item
// each, at most ten, a pair opened again moved to the front, and ampersands shown.
TEST_F(Remembered, RecentPairsAreNewestFirstAndCapped)
{
    view::Settings settings;
    settings.recent_pairs = { { "/a/l&r", "/a/r" }, { "/b/l", "/b/r", view::PairKind::Folders } };
    restart(800, 600, with(settings));
    bool greyed = true;
    EXPECT_EQ(recent_items(&greyed), (std::vector<std::string> { "&1 /a/l&&r | /a/r=150", "&2 /b/l | /b/r=151" }));
    EXPECT_FALSE(greyed);

    shell::MainWindowState& state = shell_state();
    for (int i = 1; i <= 11; ++i)
        shell::note_pair_opened(state, { "/n/" + std::to_string(i), "/m" });
    shell::note_pair_opened(state, { "/n/5", "/m" });
    std::vector<std::string> items = recent_items();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], "&1 /n/5 | /m=150");
    EXPECT_EQ(items[1], "&2 /n/11 | /m=151");
    EXPECT_EQ(items[4], "&5 /n/8 | /m=154");
    EXPECT_EQ(items[5], "&6 /n/7 | /m=155") << "/n/5 is not listed twice";
    EXPECT_EQ(items[9], "1&0 /n/2 | /m=159") << "/n/1 and the older pairs dropped out";

    // A window that writes a merge target keeps to it.
    state.write_target.path = "/x/merged";
    shell::show_recent_pairs(state);
    recent_items(&greyed);
    EXPECT_TRUE(greyed);
    shell::note_pair_opened(state, { "/n/99", "/m" });
    EXPECT_EQ(recent_items()[0], "&1 /n/5 | /m=150");
}

// Given a recent pair, its item should load it as the command line would (compared
// at once, first in the list); one whose file is gone says so and changes nothing.
TEST_F(Remembered, ARecentPairOpensOrSaysWhatIsGone)
{
    std::string left = write_file("left.txt", "a\nb\n");
    std::string right = write_file("right.txt", "a\nc\n");
    std::string gone = path_in_directory("gone.txt");
    view::Settings settings;
    std::string folder1 = std::filesystem::path(write_file("one/same.txt", "x\n")).parent_path().string();
    std::string folder2 = std::filesystem::path(write_file("two/same.txt", "y\n")).parent_path().string();
    settings.recent_pairs = { { left, gone }, { left, right }, { folder1, folder2, view::PairKind::Folders } };
    restart(800, 600, with(settings));
    ptest::ModalRecorder boxes;

    PostMessage(main(), WM_COMMAND, shell::CMD_RECENT_PAIR, 0);
    pump();
    EXPECT_EQ(message_boxes(boxes),
        (std::vector<std::string> { "Error: Error opening file\n" + gone + ": No such file or directory" }));
    EXPECT_TRUE(comparison().file1.path.empty());
    EXPECT_EQ(shell_state().remembered.settings.recent_pairs.size(), 3u) << "the pair stays listed";

    PostMessage(main(), WM_COMMAND, shell::CMD_RECENT_PAIR + 1, 0);
    pump();
    EXPECT_EQ(comparison().file1.path, left);
    EXPECT_EQ(comparison().file2.path, right);
    EXPECT_TRUE(comparison().file1.own_lines) << "compared on open";
    EXPECT_EQ(shell_state().remembered.settings.recent_pairs.front(), (view::RecentPair { left, right }));
    EXPECT_EQ(message_boxes(boxes).size(), 1u);

    // A folder pair opens the folder list, which the window then keeps to.
    PostMessage(main(), WM_COMMAND, shell::CMD_RECENT_PAIR + 2, 0);
    pump();
    EXPECT_TRUE(shell::folder_list_shown(shell_state()));
    EXPECT_EQ(shell_state().folders->left, folder1);
    bool greyed = false;
    EXPECT_EQ(recent_items(&greyed).front(), "&1 " + folder1 + " | " + folder2 + "=150");
    EXPECT_TRUE(greyed);
    shell::stop_folder_comparison(shell_state());
}

// Given remembered frames partly or wholly off the offscreen platform's 800 by 800
// screen, or larger than it, we should open wholly on it.
TEST_F(Remembered, TheWindowOpensWithinItsScreen)
{
    MonitorInfo screen;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(nullptr, MONITOR_DEFAULTTOPRIMARY), &screen));
    ASSERT_EQ(screen.work, (Rect { 0, 0, 800, 800 }));
    struct Case {
        const char* id;
        view::WindowRect saved;
        Rect expected;
    };
    const Case cases[] = {
        { "1 on the screen", { 10, 20, 300, 200 }, { 10, 20, 310, 220 } },
        { "2 off the right and bottom", { 700, 900, 300, 200 }, { 500, 600, 800, 800 } },
        { "3 off the left and top", { -5000, -40, 300, 200 }, { 0, 0, 300, 200 } },
        { "4 larger than the screen", { 100, 100, 1600, 1200 }, { 0, 0, 800, 800 } },
        { "5 too small to take hold of", { 10, 10, 20, 10 }, { 10, 10, 210, 160 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view::Settings settings;
        settings.window = view::WindowGeometry { c.saved, false };
        restart(800, 600, with(settings));
        Rect frame;
        GetWindowRect(main(), &frame);
        EXPECT_EQ(frame, c.expected);
    }

    // A window last maximised opens so, and keeps its frame for when it is restored.
    view::Settings settings;
    settings.window = view::WindowGeometry { { 10, 20, 300, 200 }, true };
    restart(800, 600, with(settings));
    pump_until([&] {
        WindowPlacement placement;
        return GetWindowPlacement(main(), &placement) && placement.maximized;
    });
    Rect frame;
    GetWindowRect(main(), &frame);
    EXPECT_GT(frame.width(), 700);
    Rect pane;
    GetClientRect(shell_state().windows.pane2, &pane);
    EXPECT_GT(pane.width(), 300) << "the panes were laid out for the larger window";
    shell::collect_remembered(shell_state());
    EXPECT_EQ(shell_state().remembered.settings.window, (view::WindowGeometry { { 10, 20, 300, 200 }, true }));
}

} // namespace
