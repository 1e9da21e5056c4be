// SPDX-License-Identifier: MIT
// The folder list: filled from the scan's worker while the window answers input,
// its rows' words and colours, Next and Prev over differing rows, and pairs opened
// in the panes, written, and left for the list again.
#include "shell_fixture.h"

#include "shell/folder_list.h"

#include "view/folders/folder_comparison.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

using namespace platform;
using platform::testing::ModalRecorder;

// Held by a test to keep the engine run of every file pair waiting.
std::mutex engine_gate;

engine::RunReport gated_engine(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    std::lock_guard wait(engine_gate);
    return engine::run_engine(argc, argv, session, hooks);
}

class FolderList : public ShellTest {
protected:
    /// Writes a file below the test's directory, making its folders.
    std::string put(const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories((m_directory / name).parent_path());
        return write_file(name, content);
    }

    void start(std::vector<int> after_scan = {}, view::FolderOptions options = {})
    {
        ASSERT_TRUE(shell::start_folder_comparison(shell_state(), path_in_directory("left"), path_in_directory("right"),
            std::move(options), std::move(after_scan)));
        pump();
    }

    shell::FolderListState& list() { return *shell_state().folders; }

    /// Whether a window is shown (a hidden one has no pixels on the screen).
    static bool shown(HWND hwnd) { return ptest::grab_window(hwnd).width > 0; }

    /// Runs the loop until done says so; false after ten seconds (a hung scan).
    template <typename Done> bool pump_until(Done done)
    {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            ptest::wait_events(1);
            pump();
        }
        return true;
    }

    bool pump_until_complete()
    {
        return pump_until([&] { return list().progress.finished; });
    }

    /// The fill near the right edge of list row r (0: the status row).
    COLORREF list_fill(int r)
    {
        auto image = ptest::grab_window(list().window);
        int rh = list().row_height;
        return image.colour(image.width - GetSystemMetrics(SM_CXVSCROLL) - 4, r * rh + rh / 2);
    }
};

// Given a scan held at its first file pair (its engine waiting at a gate), we should
// see the rows found before it listed and painted, the list scrolled by keys, wheel
// and bar while the scan has not ended, and the rest arrive once it goes on.
TEST_F(FolderList, AnswersScrollAndPaintWhileItFills)
{
    constexpr int ONE_SIDED = 300;
    for (int i = 0; i < ONE_SIDED; ++i)
        put("left/a_only/f" + std::to_string(1000 + i), "x\n");
    put("left/z.txt", "one\n");
    put("right/z.txt", "two\n");
    std::unique_lock hold(engine_gate);
    view::FolderOptions gated;
    gated.engine_entry = gated_engine;
    start({}, gated);
    ASSERT_TRUE(pump_until([&] { return list().rows.size() >= ONE_SIDED + 1; }));
    EXPECT_FALSE(list().progress.finished);
    EXPECT_FALSE(shown(shell_state().windows.pane1));
    EXPECT_EQ(list_fill(1), RGB(255, 255, 0)); // a_only/, only in the left folder
    EXPECT_EQ(list_fill(2), RGB(255, 255, 0)); // and so are its files

    auto paints = list().paint_counts.paints;
    key(VK_NEXT); // selects the page's last row
    key(VK_NEXT); // and the next page's, which scrolls
    std::int32_t after_page = list().top;
    EXPECT_GT(after_page, 0);
    EXPECT_GT(list().paint_counts.paints, paints);
    PostMessage(list().window, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    pump();
    EXPECT_EQ(list().top, after_page + 3);
    SendMessage(list().window, WM_VSCROLL, make_scroll_wparam(SB_THUMBPOSITION, 100), 0);
    pump();
    EXPECT_EQ(list().top, 100);
    EXPECT_EQ(GetScrollPos(list().bar, SB_CTL), 100);
    EXPECT_FALSE(list().progress.finished);

    hold.unlock();
    ASSERT_TRUE(pump_until_complete());
    ASSERT_EQ(list().rows.size(), std::size_t(ONE_SIDED + 2));
    EXPECT_EQ(list().rows.back().path, "z.txt");
    EXPECT_EQ(list().rows.back().state, view::RowState::Differing);
    EXPECT_EQ(list().top, 100); // the place stays as rows arrive
}

// Given one name of every state, we should see each row's words and the fill of its
// state, the status row counting them.
TEST_F(FolderList, RowsShowTheirStateInWordsAndColour)
{
    put("left/both.txt", "a\n");
    put("right/both.txt", "b\n");
    put("left/bin.dat", std::string("a\0b", 3));
    put("right/bin.dat", std::string("a\0c", 3));
    put("left/same.txt", "s\n");
    put("right/same.txt", "s\n");
    put("left/left.txt", "l\n");
    put("right/right.txt", "r\n");
    put("left/mixed/inner.txt", "i\n");
    put("right/mixed", "m\n");
    start();
    ASSERT_TRUE(pump_until_complete());
    struct Row {
        const char* text;
        COLORREF fill;
    };
    const Row expected[] = {
        { "bin.dat                                 binary, differing", RGB(160, 224, 160) },
        { "both.txt                                differing", RGB(0, 255, 0) },
        { "left.txt                                only in the left folder", RGB(255, 255, 0) },
        { "mixed/                                  folder on the left, file on the right", RGB(208, 176, 255) },
        { "  inner.txt                             only in the left folder", RGB(255, 255, 0) },
        { "right.txt                               only in the right folder", RGB(255, 255, 160) },
        { "same.txt                                identical", RGB(255, 255, 255) },
    };
    ASSERT_EQ(list().rows.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(shell::folder_row_text(list().rows[i], shell::RowMark::None, 40), expected[i].text);
        EXPECT_EQ(list_fill(static_cast<int>(i) + 1), expected[i].fill);
    }
    view::FolderRow unreadable { "sub/x", 1, view::EntryKind::File, view::EntryKind::File, view::RowState::Unreadable,
        "Permission denied", view::Side::Right, "" };
    EXPECT_EQ(shell::folder_row_text(unreadable, shell::RowMark::Written, 10),
        "  x       could not be read (right: Permission denied), written");
    view::FolderRow again { "a/y", 1, view::EntryKind::Folder, view::EntryKind::Missing, view::RowState::OnlyLeft, "",
        view::Side::None, "a/x" };
    EXPECT_EQ(shell::folder_row_text(again, shell::RowMark::None, 10),
        "  y/      only in the left folder, already listed as a/x");
    EXPECT_EQ(list_fill(0), RGB(224, 224, 224));
}

// Given two differing pairs around an identical one, we should see Next and Prev
// select only differing rows, Enter open the selected pair in the panes as the
// command line loads two files, Write write its right-hand file, and Folder List
// (or closing the window) return to the list at its place with the pair marked.
TEST_F(FolderList, OpensPairsAndComesBackToItsPlace)
{
    put("left/a.txt", "x\ny\n");
    put("right/a.txt", "x\nz\n");
    put("left/b.txt", "same\n");
    put("right/b.txt", "same\n");
    put("left/c.txt", "p\n");
    put("right/c.txt", "q\n");
    start();
    ASSERT_TRUE(pump_until_complete());
    const std::string list_caption = "Duoscan v1.2 - left and right - 3 names, 2 differing";
    EXPECT_EQ(GetWindowText(main()), list_caption);
    key('N', KEY_CONTROL);
    EXPECT_EQ(list().selected, 0);
    key('N', KEY_CONTROL);
    EXPECT_EQ(list().selected, 2);
    key('N', KEY_CONTROL);
    EXPECT_EQ(list().selected, 2); // no differing row after the last
    key('P', KEY_CONTROL);
    EXPECT_EQ(list().selected, 0);
    key('D', KEY_CONTROL); // no pair to compare while the list shows
    EXPECT_FALSE(comparison().file1.lines);
    shell_state().find.record.find_what = "x"; // nor to find in: no box, no step
    key('F', KEY_CONTROL);
    key(0x72);
    EXPECT_EQ(shell_state().find.record.box, nullptr);
    EXPECT_EQ(GetWindowText(main()), list_caption);

    key(VK_RETURN);
    EXPECT_EQ(list().shown, shell::FolderView::Pair);
    EXPECT_FALSE(shown(list().window));
    EXPECT_TRUE(shown(shell_state().windows.pane1));
    EXPECT_EQ(comparison().file1.path, path_in_directory("left/a.txt"));
    EXPECT_EQ(comparison().file2.path, path_in_directory("right/a.txt"));
    // Compared at once, as `duoscan FILE1 FILE2` starts with Compare on open.
    ASSERT_TRUE(comparison().has_difference_tables());
    PostMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    key('W', KEY_CONTROL); // no dialog: the right-hand file is the target, line ends kept
    std::ifstream written(path_in_directory("right/a.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "x\ny\n");

    key('L', KEY_CONTROL);
    EXPECT_EQ(list().shown, shell::FolderView::List);
    EXPECT_TRUE(shown(list().window));
    EXPECT_FALSE(shown(shell_state().windows.pane1));
    EXPECT_EQ(list().selected, 0);
    // The written pair now holds the same text on both sides, so it is compared
    // again as identical.
    EXPECT_EQ(GetWindowText(main()), "Duoscan v1.2 - left and right - 3 names, 1 differing");
    EXPECT_EQ(list().rows[0].state, view::RowState::Identical);
    EXPECT_EQ(list().marks[0], shell::RowMark::Written);
    EXPECT_EQ(list().marks[2], shell::RowMark::None);

    // A double click opens a row; closing the window then returns to the list.
    HWND list_window = list().window;
    int y = 3 * list().row_height + list().row_height / 2;
    ptest::mouse_click(list_window, ptest::Button::Left, { 20, y });
    ptest::mouse_click(list_window, ptest::Button::Left, { 20, y });
    pump();
    EXPECT_EQ(list().shown, shell::FolderView::Pair);
    EXPECT_EQ(comparison().file1.path, path_in_directory("left/c.txt"));
    EXPECT_EQ(SendMessage(main(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(main()));
    EXPECT_EQ(list().shown, shell::FolderView::List);
    EXPECT_EQ(list().selected, 2);
}

// Given a name on one side only, we should see Enter open it against an empty file
// titled with the path the name would have on the other side, Diff show every line
// as one difference, and Write write the right-hand file: the missing one created
// for a name only on the left, the one there replaced for a name only on the right.
TEST_F(FolderList, OneSidedRowsOpenAgainstAnEmptyFile)
{
    put("left/new.txt", "one\ntwo\n");
    put("right/old.txt", "x\n");
    start();
    ASSERT_TRUE(pump_until_complete());
    ASSERT_EQ(list().rows.size(), 2u);

    key(VK_HOME);
    key(VK_RETURN);
    ASSERT_EQ(list().shown, shell::FolderView::Pair);
    EXPECT_EQ(comparison().file1.path, path_in_directory("left/new.txt"));
    EXPECT_EQ(comparison().file1.line_count, 2);
    EXPECT_EQ(comparison().file2.path, path_in_directory("right/new.txt"));
    EXPECT_EQ(comparison().file2.line_count, 0);
    EXPECT_FALSE(std::filesystem::exists(path_in_directory("right/new.txt"))) << "opening writes nothing";
    EXPECT_EQ(shell_state().write_target.path, path_in_directory("right/new.txt"));
    // Compared at once (Compare on open).
    ASSERT_TRUE(comparison().has_difference_tables());
    EXPECT_EQ(comparison().file1.own_lines->size(), 1);
    EXPECT_EQ(GetWindowText(main()), "Duoscan v1.2 - left/new.txt and right/new.txt - 1 difference");
    for (int r : { 0, 1 }) {
        EXPECT_EQ(row_fill(shell_state().windows.pane1, r), GREEN);
        EXPECT_EQ(row_fill(shell_state().windows.pane2, r), YELLOW);
    }
    key('N', KEY_CONTROL);
    PostMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    key('W', KEY_CONTROL);
    EXPECT_EQ(read_file(path_in_directory("right/new.txt")), "one\ntwo\n");
    key('L', KEY_CONTROL);
    EXPECT_EQ(list().rows[0].state, view::RowState::Identical);
    EXPECT_EQ(list().rows[0].right, view::EntryKind::File);
    EXPECT_EQ(list().marks[0], shell::RowMark::Written);

    key(VK_DOWN);
    key(VK_RETURN);
    ASSERT_EQ(list().shown, shell::FolderView::Pair);
    EXPECT_EQ(comparison().file1.path, path_in_directory("left/old.txt"));
    EXPECT_EQ(comparison().file1.line_count, 0);
    EXPECT_EQ(comparison().file2.path, path_in_directory("right/old.txt"));
    key('D', KEY_CONTROL);
    ASSERT_TRUE(comparison().has_difference_tables());
    key('N', KEY_CONTROL);
    PostMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    key('W', KEY_CONTROL);
    EXPECT_EQ(read_file(path_in_directory("right/old.txt")), "");
    EXPECT_FALSE(std::filesystem::exists(path_in_directory("left/old.txt")));
    key('L', KEY_CONTROL);
    EXPECT_EQ(list().rows[1].state, view::RowState::OnlyRight) << "its left file is still missing";
    EXPECT_EQ(list().marks[1], shell::RowMark::Written);
}

// Given rows that do not hold two text files, we should see Enter say why in a box
// and leave the list shown; a binary or unreadable pair also says it in the caption
// while its row stays selected.
TEST_F(FolderList, RowsThatCannotOpenSayWhy)
{
    put("left/bin.dat", std::string("a\0b", 3));
    put("right/bin.dat", std::string("a\0c", 3));
    put("right/gone.txt", "g\n");
    std::filesystem::create_symlink("nowhere", m_directory / "left/gone.txt");
    put("left/mixed/inner.txt", "i\n");
    put("right/mixed", "m\n");
    ASSERT_EQ(::mkfifo(path_in_directory("left/pipe").c_str(), 0644), 0);
    put("left/solo/x.txt", "x\n");
    start();
    ASSERT_TRUE(pump_until_complete());
    ASSERT_EQ(list().rows.size(), 7u); // bin.dat gone.txt mixed mixed/inner.txt pipe solo solo/x.txt

    const std::string left = path_in_directory("left/"), right = path_in_directory("right/");
    const std::string counts = "Duoscan v1.2 - left and right - 7 names, 1 differing";
    struct {
        int row;
        std::string box;
        std::string caption;
    } cases[] = {
        { 0, "Binary files " + left + "bin.dat and " + right + "bin.dat differ",
            counts + " - bin.dat not opened: binary files" },
        { 1, left + "gone.txt: No such file or directory",
            counts + " - gone.txt not opened: No such file or directory" },
        { 2, left + "mixed is a folder but " + right + "mixed is not", counts },
        { 4, left + "pipe: not a regular file", counts },
        { 5, left + "solo is a folder: its entries are the rows under it", counts },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.box);
        key(VK_HOME);
        for (int i = 0; i < row.row; ++i)
            key(VK_DOWN);
        ModalRecorder recorder;
        key(VK_RETURN);
        EXPECT_EQ(message_boxes(recorder), std::vector<std::string> { "Error: Cannot open the pair\n" + row.box });
        EXPECT_EQ(list().shown, shell::FolderView::List);
        EXPECT_FALSE(comparison().file1.lines);
        EXPECT_EQ(GetWindowText(main()), row.caption);
    }
    key(VK_HOME);
    {
        ModalRecorder recorder;
        key(VK_RETURN);
    }
    EXPECT_EQ(GetWindowText(main()), cases[0].caption);
    key(VK_DOWN);
    EXPECT_EQ(GetWindowText(main()), counts) << "the caption's word was about another row";
}

// Given a folder that a link reaches again, we should see its second row say where
// it is listed, and Enter there select that row.
TEST_F(FolderList, EnterOnAFolderListedBeforeGoesToItsListing)
{
    put("left/p/f.txt", "f\n");
    std::filesystem::create_symlink("p", m_directory / "left/q");
    std::filesystem::create_directories(m_directory / "right");
    start();
    ASSERT_TRUE(pump_until_complete());
    ASSERT_EQ(list().rows.size(), 3u);
    EXPECT_EQ(shell::folder_row_text(list().rows[2], shell::RowMark::None, 10),
        "q/        only in the left folder, already listed as p");
    key(VK_END);
    ModalRecorder recorder;
    key(VK_RETURN);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(list().selected, 0);
    EXPECT_EQ(list().shown, shell::FolderView::List);
}

} // namespace
