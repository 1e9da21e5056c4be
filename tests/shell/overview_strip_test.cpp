// SPDX-License-Identifier: MIT
// The overview strip on the screen: the marks of a compared pair in the panes'
// colours, the frame of the visible rows, and clicks and drags that move both panes.
#include "shell/overview_strip.h"

#include "shell/layout.h"
#include "shell/resources.h"
#include "shell_fixture.h"

#include "view/comparison/row_mapping.h"

using namespace platform;
namespace ptest = platform::testing;

namespace {

constexpr COLORREF BLACK = RGB(0, 0, 0);

// 200 lines; File 2 changes line 10, adds two lines after line 100 and drops line 180.
std::string left_text()
{
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::string right_text()
{
    std::string text;
    for (int i = 1; i <= 200; ++i) {
        if (i == 180)
            continue;
        text += (i == 10 ? "changed " : "line ") + std::to_string(i) + "\n";
        if (i == 100)
            text += "new a\nnew b\n";
    }
    return text;
}

class OverviewStrip : public ShellTest {
protected:
    HWND strip() const { return shell_state().windows.overview; }
    int strip_height() const
    {
        Rect client;
        GetClientRect(strip(), &client);
        return client.height();
    }
    // The pixel row the middle of display row r is drawn at.
    int pixel_of(view::LineNumber row) const
    {
        view::LineNumber rows = view::display_row_count(comparison().file1);
        return static_cast<int>((2 * static_cast<std::int64_t>(row) + 1) * strip_height() / (2 * rows));
    }
    // The colours of File 1's and File 2's column at display row r.
    std::pair<COLORREF, COLORREF> colours_at(view::LineNumber row) const
    {
        auto image = ptest::grab_window(strip());
        int y = pixel_of(row);
        return { image.colour(2, y), image.colour(OVERVIEW_SIDE_X, y) };
    }
    static constexpr int OVERVIEW_SIDE_X = shell::OVERVIEW_WIDTH - 3;
};

TEST_F(OverviewStrip, MarksEveryDifferenceInThePanesColours)
{
    load_and_diff(left_text(), right_text());
    ASSERT_EQ(comparison().difference_count(), 3);
    struct Case {
        const char* id;
        view::LineNumber row;
        COLORREF left, right;
    };
    // Display rows: line 10 at row 9; the two added lines at rows 100 and 101 (File
    // 1's filler rows); line 180 at row 181 (File 2's filler row).
    const Case cases[] = {
        { "1 a change", 9, GREEN, GREEN },
        { "2 an addition", 100, YELLOW, GREEN },
        { "3 a deletion", 181, GREEN, YELLOW },
        { "4 common lines", 140, WHITE, WHITE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(colours_at(c.row), std::make_pair(c.left, c.right));
    }

    // A pick shows in the strip at once: File 1's part of the change turns cyan.
    click(shell_state().windows.pane1, { 20, 9 * shell_state().panes.pane1.row_height + 2 });
    EXPECT_EQ(colours_at(9), std::make_pair(CYAN, GREEN));
    SendMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    pump();
    EXPECT_EQ(colours_at(9), std::make_pair(GREEN, GREEN));
}

TEST_F(OverviewStrip, FramesTheRowsThePanesShow)
{
    load_and_diff(left_text(), right_text());
    auto frame_top = [&] {
        auto image = ptest::grab_window(strip());
        for (int y = 0; y < image.height; ++y)
            if (image.colour(0, y) == BLACK)
                return y;
        return -1;
    };
    EXPECT_EQ(frame_top(), 0);
    // Page Down moves the frame with the panes.
    key(VK_NEXT);
    view::LineNumber rows = view::display_row_count(comparison().file1);
    ASSERT_GT(comparison().top_row, 0);
    EXPECT_EQ(frame_top(), static_cast<int>(std::int64_t { comparison().top_row } * strip_height() / rows));
}

TEST_F(OverviewStrip, AClickOrADragMovesBothPanesThere)
{
    load_and_diff(left_text(), right_text());
    int height = strip_height();
    view::LineNumber rows = view::display_row_count(comparison().file1);
    int page = shell_state().panes.shared_page_rows;
    auto centred = [&](int y) {
        return std::max<view::LineNumber>(
            static_cast<view::LineNumber>(std::int64_t { y } * rows / height) - page / 2, 0);
    };
    ASSERT_GT(rows, 3 * shell_state().panes.shared_visible_rows) << "the pair is longer than the panes";

    click(strip(), { 4, height * 3 / 4 });
    EXPECT_EQ(comparison().top_row, centred(height * 3 / 4));
    EXPECT_GT(comparison().top_row, 0);
    EXPECT_EQ(comparison().shared_top_row, comparison().top_row);
    EXPECT_EQ(GetScrollPos(shell_state().windows.shared_bar, SB_CTL), comparison().top_row);

    // Near the top the panes stop at row 0; a drag follows the pointer.
    click(strip(), { 4, 1 });
    EXPECT_EQ(comparison().top_row, 0);
    ptest::mouse_press(strip(), ptest::Button::Left, { 4, height / 4 });
    pump();
    EXPECT_EQ(comparison().top_row, centred(height / 4));
    ptest::mouse_move(strip(), { 4, height / 2 });
    pump();
    EXPECT_EQ(comparison().top_row, centred(height / 2));
    ptest::mouse_release(strip(), ptest::Button::Left, { 4, height / 2 });
    pump();
    EXPECT_EQ(comparison().top_row, centred(height / 2));

    // At the foot the last row stands at the panes' foot, as the bar's to the bottom.
    click(strip(), { 4, height - 1 });
    EXPECT_EQ(comparison().top_row, rows - (shell_state().panes.shared_visible_rows - 1));
}

TEST_F(OverviewStrip, APairShorterThanThePanesIsDrawnAtTheirScale)
{
    // Given 10 rows in panes of more, the marks must stand beside the rows they
    // mark: a change in row 5 at the pixels of row 5 of the panes' scale.
    std::string left, right;
    for (int i = 1; i <= 10; ++i) {
        left += "line " + std::to_string(i) + "\n";
        right += (i == 6 ? "other " : "line ") + std::to_string(i) + "\n";
    }
    load_and_diff(left, right);
    view::LineNumber scale = shell_state().panes.shared_visible_rows;
    ASSERT_GT(scale, 10);
    auto image = ptest::grab_window(strip());
    int y = static_cast<int>((2 * 5 + 1) * std::int64_t { strip_height() } / (2 * scale));
    EXPECT_EQ(image.colour(2, y), GREEN);
    EXPECT_EQ(image.colour(2, static_cast<int>((2 * 9 + 1) * std::int64_t { strip_height() } / (2 * scale))), WHITE);
    // A click below the rows leaves them where they are.
    click(strip(), { 4, strip_height() - 2 });
    EXPECT_EQ(comparison().top_row, 0);
}

} // namespace
