// SPDX-License-Identifier: MIT
// Painting: the fixed-pitch font's metrics, DrawText's ampersand prefix rule and
// line spacing, checked in the pixels that reach the screen.
#include "test_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

class Painting : public TestWindows {
protected:
    /// The pixels of a white width x height window painted by the plan that set_up
    /// fills in.
    Image paint(const std::function<void(PaintPlan&)>& set_up, int width = 120, int height = 40)
    {
        if (!m_main)
            m_main = make_main(400, 300);
        HWND pane = make_child(m_main, 0, 0, width, height);
        auto& plan = log().plan(pane);
        plan.fill = RGB(255, 255, 255);
        set_up(plan);
        InvalidateRect(pane, nullptr, true);
        UpdateWindow(pane);
        pump();
        Image image = pt::grab_window(pane);
        DestroyWindow(pane);
        return image;
    }

    /// The pixels of a white 120 x 40 window with text drawn in black at (0, 0).
    Image render(const std::string& text, UINT format, int width = 120)
    {
        return paint(
            [&](PaintPlan& plan) {
                plan.text = text;
                plan.format = format;
            },
            width);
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

    /// Rows [top, top + height) of the image.
    static Image crop(const Image& image, int top, int height)
    {
        Image part;
        part.width = image.width;
        part.height = height;
        for (int y = top; y < top + height; ++y)
            for (int x = 0; x < image.width; ++x)
                part.pixels.push_back(image.argb(x, y));
        return part;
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

// Given the CJK font that the fixed-pitch font falls back to, CJK text shows its
// glyphs: every character draws ink, no two draw alike, and none draws what a
// character that no font has (U+0378, unassigned) draws, the missing-glyph box.
TEST_F(Painting, CjkCharactersShowGlyphsNotBoxes)
{
    const char* characters[] = {
        "\xE6\xBC\xA2", "\xE5\xAD\x97", "\xE6\x97\xA5", "\xE6\x9C\xAC", // Chinese and Japanese ideographs
        "\xE3\x81\x8B", "\xE3\x81\xAA", // hiragana
        "\xED\x95\x9C", "\xEA\xB8\x80", // hangul
    };
    Image missing = render("\xCD\xB8", DT_NOPREFIX);
    std::vector<Image> drawn;
    for (const char* character : characters) {
        SCOPED_TRACE(character);
        Image image = render(character, DT_NOPREFIX);
        EXPECT_TRUE(has_ink(image, 0, 120));
        EXPECT_FALSE(same_columns(image, missing, 0, 120)) << "drawn as the missing-glyph box";
        for (const Image& other : drawn)
            EXPECT_FALSE(same_columns(image, other, 0, 120)) << "drawn like another character";
        drawn.push_back(image);
    }
}

// Given a line laid on the column grid with a two-column character first, we
// should find the characters after it in the columns the caller counted, pixel
// for pixel where the same characters of a line of single-column ones stand; a
// wide character given one column stays inside it; and a line of ASCII looks
// exactly as DrawText draws it.
TEST_F(Painting, TextColumnsKeepLaterCharactersInTheirColumns)
{
    const std::string ideograph = "\xE6\xBC\xA2";
    const std::uint8_t wide_first[] = { 2, 1, 1, 1 };
    const std::uint8_t narrow[] = { 1, 1, 1, 1, 1 };
    const std::uint8_t squeezed[] = { 1 };
    int taken[3] = {};
    Image image = paint(
        [&](PaintPlan& plan) {
            plan.custom = [&](HDC hdc) {
                SetBkMode(hdc, TRANSPARENT);
                taken[0] = DrawTextColumns(hdc, (ideograph + "ab;").c_str(), -1, wide_first, 4, 0, 0);
                taken[1] = DrawTextColumns(hdc, "  ab;", -1, narrow, 5, 0, 30);
                taken[2] = DrawTextColumns(hdc, ideograph.c_str(), -1, squeezed, 1, 0, 60);
            };
        },
        120, 90);
    EXPECT_EQ(taken[0], 5);
    EXPECT_EQ(taken[1], 5);
    EXPECT_EQ(taken[2], 1);
    int cw = 7;
    EXPECT_TRUE(has_ink(crop(image, 0, 30), 0, 2 * cw)) << "the wide character is drawn in its two columns";
    EXPECT_TRUE(same_columns(crop(image, 0, 30), crop(image, 30, 30), 2 * cw, 120))
        << "the characters after it stand where the narrow line has them";
    EXPECT_FALSE(has_ink(crop(image, 60, 30), cw, 120)) << "a wide character given one column reaches out of it";

    // On a line of single-column characters the grid is DrawText's.
    const std::string code = "int main(void) { return 0; }";
    std::vector<std::uint8_t> ones(code.size(), 1);
    Image columns = paint(
        [&](PaintPlan& plan) {
            plan.custom = [&](HDC hdc) {
                SetBkMode(hdc, TRANSPARENT);
                DrawTextColumns(hdc, code.c_str(), -1, ones.data(), static_cast<int>(ones.size()), 0, 0);
            };
        },
        220);
    EXPECT_TRUE(same_columns(columns, render(code, DT_NOPREFIX, 220), 0, 220));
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

// The fast path of DrawText (left-aligned text without a background or an underline:
// nothing measured, lines cut where they leave the box) draws exactly what the
// general path draws. Each case is drawn three times in one paint, black, then
// centred in blue (the general path in between), then green, so that the painter
// state the fast path keeps between calls is checked as well.
TEST_F(Painting, FastTextPathDrawsWhatTheGeneralPathDraws)
{
    // Every printable ASCII character, its ampersand doubled, wide glyphs first so
    // that a cut too early shows at once.
    std::string ascii = "WM@";
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += c == '&' ? std::string("&&") : std::string(1, c);
    std::string latin1;
    for (int c = 0xA0; c <= 0xFF; ++c)
        latin1 += static_cast<char>(c);
    const std::string wide = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // three CJK characters
    struct Case {
        const char* name;
        std::string text;
        int width; // of the box, from x = 5
        UINT format;
    };
    const Case cases[] = {
        { "empty", "", 200, DT_EXTERNALLEADING },
        { "plain", "int main(void) { return 0; }", 290, DT_EXTERNALLEADING },
        { "all ASCII, whole", ascii, 290, DT_EXTERNALLEADING | DT_NOCLIP },
        { "all ASCII, cut at 0", ascii, 0, DT_EXTERNALLEADING },
        { "all ASCII, cut at 1", ascii, 1, DT_EXTERNALLEADING },
        { "all ASCII, cut at 6", ascii, 6, DT_EXTERNALLEADING },
        { "all ASCII, cut at 7", ascii, 7, DT_EXTERNALLEADING },
        { "all ASCII, cut at 8", ascii, 8, DT_EXTERNALLEADING },
        { "all ASCII, cut at 100", ascii, 100, DT_EXTERNALLEADING },
        { "all ASCII, cut at 143", ascii.substr(40) + ascii, 143, DT_SINGLELINE },
        { "ampersand pairs", "R&&D && x &&&& y&&", 290, DT_EXTERNALLEADING },
        { "last single ampersand", "tail &&&", 290, DT_EXTERNALLEADING },
        { "ampersand alone", "&", 290, DT_EXTERNALLEADING },
        { "underline", "&File and &&", 290, DT_EXTERNALLEADING },
        { "ampersands kept", "a&b &&c &", 290, DT_NOPREFIX },
        { "pairs cut", std::string(200, '&'), 60, DT_EXTERNALLEADING },
        { "tabs as spaces", "a\tbc\t\tdef\tg", 290, DT_EXTERNALLEADING },
        { "tabs expanded", "a\tbc\t\tdef\tg", 290, DT_EXPANDTABS },
        { "control bytes", std::string("nul\0soh\x01 bel\x07 esc\x1B del\x7F", 22), 290, DT_EXTERNALLEADING },
        { "C1 controls", "x\xC2\x80\xC2\x85\xC2\x9Fy", 290, DT_EXTERNALLEADING },
        { "UTF-8",
            "gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC \xE2\x9C\x93 "
                + wide + " \xF0\x9F\x98\x80!",
            290, DT_EXTERNALLEADING },
        { "UTF-8 cut", ascii.substr(0, 20) + wide + ascii, 90, DT_EXTERNALLEADING },
        { "UTF-8 after the cut", ascii + wide, 90, DT_EXTERNALLEADING },
        { "combining accent", "cafe\xCC\x81 e\xCC\x81\xCC\x81" + ascii, 60, DT_EXTERNALLEADING },
        { "right to left", "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def " + ascii, 120, DT_EXTERNALLEADING },
        { "Latin-1 bytes", "caf\xE9 na\xEFve \xA0\xAD\xFF" + latin1, 290, DT_EXTERNALLEADING },
        { "Latin-1 cut", latin1 + latin1, 130, DT_EXTERNALLEADING },
        { "broken UTF-8", "a\xC3 b\xE2\x82 c\xC0\xAF d\xED\xA0\x80 e\xF4\x90\x80\x80 f\xC3", 290, DT_EXTERNALLEADING },
        { "line breaks", "first\nsecond\r\nthird\rfourth\n", 290, DT_EXTERNALLEADING },
        { "line breaks, one line", "first\nsecond\r\nthird", 290, DT_SINGLELINE },
        { "long lines cut", ascii + "\n" + latin1 + "\r\n" + ascii, 50, DT_EXTERNALLEADING },
        { "centred vertically", "middle " + ascii, 70, DT_SINGLELINE | DT_VCENTER },
        { "at the bottom", "bottom " + ascii, 70, DT_SINGLELINE | DT_BOTTOM },
        { "ligature candidates", "fi ffi fl -> => == != <= >= www ||| ::", 290, DT_EXTERNALLEADING },
    };

    HWND main = make_main(400, 300);
    HWND pane = make_child(main, 17, 9, 300, 150); // off the origin of its parent
    auto draw = [&](const Case& c) {
        auto& plan = log().plan(pane);
        plan.fill = RGB(255, 255, 255);
        plan.draws = {
            { c.text, Rect { 5, 3, 5 + c.width, 3 + 40 }, c.format, RGB(0, 0, 0) },
            { c.text, Rect { 5, 50, 5 + c.width, 50 + 40 }, c.format | DT_CENTER, RGB(0, 0, 255) },
            { c.text, Rect { 5, 100, 5 + c.width, 100 + 40 }, c.format, RGB(0, 128, 0) },
        };
        InvalidateRect(pane, nullptr, true);
        UpdateWindow(pane);
        pump();
        return pt::grab_window(pane);
    };
    int inked = 0;
    for (const Case& c : cases) {
        Image fast = draw(c);
        Image general;
        {
            pt::ScopedGeneralTextPath reference;
            general = draw(c);
        }
        ASSERT_EQ(fast.width, 300);
        ASSERT_EQ(general.height, fast.height);
        int differing = 0;
        for (std::size_t i = 0; i < fast.pixels.size(); ++i)
            differing += fast.pixels[i] != general.pixels[i];
        EXPECT_EQ(differing, 0) << c.name;
        inked += has_ink(fast, 0, 300);
    }
    EXPECT_GE(inked, static_cast<int>(std::size(cases)) - 3) << "all but the empty and zero-width cases draw";
}

} // namespace
} // namespace platform_test
