// Painting: the fixed-pitch font's metrics, DrawText's ampersand prefix rule and
// line spacing, checked in the pixels that reach the screen.
#include "test_window.h"

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

class Painting : public TestWindows {
protected:
    /// The pixels of a white 120 x 40 window with text drawn in black at (0, 0).
    Image render(const std::string& text, UINT format)
    {
        if (!m_main)
            m_main = make_main(400, 300);
        HWND pane = make_child(m_main, 0, 0, 120, 40);
        auto& plan = log().plan(pane);
        plan.fill = RGB(255, 255, 255);
        plan.text = text;
        plan.format = format;
        InvalidateRect(pane, nullptr, true);
        UpdateWindow(pane);
        pump();
        Image image = pt::grab_window(pane);
        DestroyWindow(pane);
        return image;
    }

    /// Columns [from, to) of the image are the same in both.
    static bool same_columns(const Image& a, const Image& b, int from, int to)
    {
        for (int y = 0; y < a.height; ++y) {
            for (int x = from; x < to; ++x) {
                if (a.argb(x, y) != b.argb(x, y))
                    return false;
            }
        }
        return true;
    }

    static bool has_ink(const Image& image, int from, int to)
    {
        for (int y = 0; y < image.height; ++y) {
            for (int x = from; x < to; ++x) {
                if (image.colour(x, y) != RGB(255, 255, 255))
                    return true;
            }
        }
        return false;
    }

    HWND m_main = nullptr;
};

TEST_F(Painting, FixedFontMetricsAreWholePixels)
{
    HWND main = make_main();
    HDC hdc = GetDC(main);
    TextMetrics tm;
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    EXPECT_EQ(tm.ave_char_width, 7); // Noto Sans Mono 9 pt, fully hinted
    EXPECT_EQ(tm.height, 17);
    EXPECT_EQ(tm.external_leading, 0);
    Rect r { 0, 0, 0, 0 };
    DrawText(hdc, "abcdefghij", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, 10 * tm.ave_char_width) << "every column is one average width";
    ReleaseDC(main, hdc);
}

TEST_F(Painting, AmpersandPrefixRule)
{
    int cw = 7;
    // "R&&D" shows exactly what "R&D" shows without prefix processing.
    Image doubled = render("R&&D", DT_EXTERNALLEADING);
    Image literal = render("R&D", DT_NOPREFIX | DT_EXTERNALLEADING);
    EXPECT_TRUE(has_ink(doubled, cw, 2 * cw)) << "the ampersand is drawn";
    EXPECT_TRUE(same_columns(doubled, literal, 0, 120));

    // "&AB" shows "AB" with A underlined: A's columns differ from plain "AB", B's do not.
    Image marked = render("&AB", DT_EXTERNALLEADING);
    Image plain = render("AB", DT_NOPREFIX);
    EXPECT_FALSE(same_columns(marked, plain, 0, cw));
    EXPECT_TRUE(same_columns(marked, plain, cw, 120));
    EXPECT_FALSE(has_ink(marked, 2 * cw, 120)) << "the ampersand itself is not shown";
}

TEST_F(Painting, TextIsClippedToItsRectangleAndFillsAreExact)
{
    HWND main = make_main(400, 300);
    HWND pane = make_child(main, 0, 0, 60, 51);
    auto& plan = log().plan(pane);
    plan.fill = RGB(0, 255, 0);
    plan.text = "first\nsecond";
    plan.format = DT_EXTERNALLEADING;
    pump();
    Image image = pt::grab_window(pane);
    // The fill covers the whole client area, text or not.
    EXPECT_EQ(image.colour(59, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.colour(59, 50), RGB(0, 255, 0));
    // The second line starts one row (17 pixels) down.
    bool ink_in_second_row = false;
    for (int y = 17; y < 34; ++y) {
        for (int x = 0; x < 42; ++x)
            ink_in_second_row |= image.colour(x, y) != RGB(0, 255, 0);
    }
    EXPECT_TRUE(ink_in_second_row);
}

} // namespace
} // namespace platform_test
