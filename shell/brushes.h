// SPDX-License-Identifier: MIT
// The part of the main window's state that paints: the brushes the panes and the
// title strips share, made by the first pane and strip created and freed with the
// main window, and the colour of the changed characters of a line.
#pragma once

#include "platform/types.h"

namespace shell {

/// The fill of the changed characters of a paired line, over the green of its
/// difference: a blue violet, chosen for three properties (computed with the sRGB
/// luminance of WCAG and the deuteranopia and protanopia simulations of Machado,
/// Oliveira and Fernandes, 2009, distances in CIELAB):
/// - black text on it has a contrast ratio of 5.8:1 (at least 4.5:1 is wanted);
/// - it is clearly darker than the green it lies on (luminance 0.24 against 0.72);
/// - to red-green colour-blind eyes it is a medium blue, far from the yellows that
///   green (0, 255, 0) and yellow (255, 255, 0) become (distance about 150) and
///   far darker than the pale blue that cyan (0, 255, 255) becomes (distance 61 for
///   deuteranopia, 72 for protanopia), where a blue green would sit next to cyan.
inline constexpr platform::COLORREF LINE_CHANGE_COLOUR = platform::RGB(140, 110, 255);

/// The fill of selected text, drawn in SELECTED_TEXT_COLOUR: a navy far darker than
/// every fill it can lie on (white, green, yellow, cyan and the line-change violet,
/// luminance 0.24 and up against 0.01), so a selection reads on each of them, and
/// white text on it has a contrast ratio of 16:1.
inline constexpr platform::COLORREF SELECTION_COLOUR = platform::RGB(0, 0, 128);
inline constexpr platform::COLORREF SELECTED_TEXT_COLOUR = platform::RGB(255, 255, 255);
/// The fill of an open conflict's mark in the strip: a dark red, the darkest of the
/// strip's colours, so that red-green colour-blind eyes still tell it from the
/// green and the yellow (both light) by its lightness.
inline constexpr platform::COLORREF CONFLICT_COLOUR = platform::RGB(200, 0, 0);

/// The boxed names a pane draws for bytes that would show nothing (a zero byte, a
/// carriage return inside a line) and for a line end that alone changed: a dark
/// blue, apart from the black of the text and readable on every fill (contrast
/// above 7:1 on green, yellow, cyan and white).
inline constexpr platform::COLORREF HIDDEN_BYTE_COLOUR = platform::RGB(0, 0, 170);
/// The mark of the current difference, a bar down each edge of its rows: black, the darkest there is, so it stands
/// out on every fill (contrast 15:1 on green, 19:1 on yellow, 17:1 on cyan, 5.8:1
/// on the line-change colour) and on the white background.
inline constexpr platform::COLORREF CURRENT_MARK_COLOUR = platform::RGB(0, 0, 0);
/// The width of each bar in pixels (at most half the pane).
inline constexpr int CURRENT_MARK_WIDTH = 2;

/// The shared brushes; null until made.
struct ShellBrushes {
    platform::HBRUSH difference = nullptr; // RGB(0, 255, 0): an unpicked line of a difference
    platform::HBRUSH filler = nullptr; // RGB(255, 255, 0): an unpicked filler row
    platform::HBRUSH picked = nullptr; // RGB(0, 255, 255): a picked line or filler row
    platform::HBRUSH title = nullptr; // RGB(192, 192, 192): a title strip showing a path
    platform::HBRUSH background = nullptr; // the panes' class background: a common row
    platform::HBRUSH line_change = nullptr; // LINE_CHANGE_COLOUR: changed characters of a paired line
    platform::HBRUSH selection = nullptr; // SELECTION_COLOUR: selected text
    platform::HBRUSH conflict = nullptr; // CONFLICT_COLOUR: an open conflict's mark in the overview strip
    platform::HBRUSH hidden_byte = nullptr; // HIDDEN_BYTE_COLOUR: the box of a NUL, CR or line-end name
    platform::HBRUSH selected_text = nullptr; // SELECTED_TEXT_COLOUR: the box of a NUL or CR name in a selection
    platform::HBRUSH current_mark = nullptr; // CURRENT_MARK_COLOUR: the mark of the current difference
};

/// Makes the panes' brushes (all but title), unless a pane made them already.
void make_pane_brushes(ShellBrushes& brushes);

/// Makes the title strips' brush, unless a strip made it already.
void make_title_brush(ShellBrushes& brushes);

/// Frees every brush made here and forgets it (a brush freed while a window still
/// paints with it draws nothing).
void delete_brushes(ShellBrushes& brushes);

/// Fills a frame width pixels wide just inside rect with brush: its four edges,
/// the inside left as it is.
void draw_frame(platform::HDC hdc, const platform::Rect& rect, platform::HBRUSH brush, int width);

} // namespace shell
