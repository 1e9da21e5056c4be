// SPDX-License-Identifier: MIT
// Painting: device contexts, brushes, system colours, text drawing and metrics.
// Drawing happens only between BeginPaint and EndPaint inside WM_PAINT; a device
// context from GetDC serves metrics only. Every device context draws in the
// layer's fixed-pitch font, so columns of text line up.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace platform {

/// What BeginPaint fills in.
struct PaintStruct {
    HDC hdc = nullptr;
    bool erase = false; // true when the background was left unerased (no class brush)
    Rect paint_rect; // the update rectangle: bounding box of what is repainted
};

/// Starts painting inside WM_PAINT: erases the update region with the class brush
/// unless all of it was invalidated without erasing, and clips drawing to it.
/// Returns the device context (also in ps->hdc); null outside WM_PAINT.
HDC BeginPaint(HWND hwnd, PaintStruct* ps);
/// Ends painting; the invalid regions are then empty.
bool EndPaint(HWND hwnd, const PaintStruct* ps);

/// A device context for reading text metrics outside painting; drawing on it does
/// nothing. Release it with ReleaseDC.
HDC GetDC(HWND hwnd);
bool ReleaseDC(HWND hwnd, HDC hdc);

/// System colour indexes.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_WINDOW = 5; // white: the background of text windows
inline constexpr int COLOR_WINDOWTEXT = 8; // black
inline constexpr int COLOR_BTNFACE = 15; // light grey
/// The colour of a system colour index; black for an unknown one.
COLORREF GetSysColor(int index);
/// A brush of a system colour; owned by the layer.
HBRUSH GetSysColorBrush(int index);
/// A class background given the classic way, as a system colour index plus one
/// (COLOR_WINDOW + 1): the brush of that colour. Null for 0.
HBRUSH ColorIndexBrush(int index_plus_one);

/// Stock brushes.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1; // RGB(192, 192, 192)
inline constexpr int GRAY_BRUSH = 2; // RGB(128, 128, 128)
inline constexpr int DKGRAY_BRUSH = 3; // RGB(64, 64, 64)
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5; // paints nothing
/// A stock brush, owned by the layer; null for an unknown id.
HBRUSH GetStockObject(int id);
/// A new solid brush; it lives until DeleteObject (or the end of the program).
HBRUSH CreateSolidBrush(COLORREF colour);
/// Frees a brush made by CreateSolidBrush; stock and system brushes are kept.
bool DeleteObject(HBRUSH brush);

/// Fills rect (client coordinates) with brush; nothing on a metrics-only context.
int FillRect(HDC hdc, const Rect* rect, HBRUSH brush);
/// Draws a border one pixel wide with brush just inside rect, leaving its inside
/// as it is; nothing on a metrics-only context.
int FrameRect(HDC hdc, const Rect* rect, HBRUSH brush);

/// Background modes for text.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2; // the default: text cells are filled with the background colour
/// Sets the background mode; returns the previous one.
int SetBkMode(HDC hdc, int mode);
/// Sets the text colour (black by default); returns the previous one.
COLORREF SetTextColor(HDC hdc, COLORREF colour);
/// Sets the text background colour of OPAQUE mode (white by default); returns the previous one.
COLORREF SetBkColor(HDC hdc, COLORREF colour);

/// DrawText format flags.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004; // with DT_SINGLELINE
inline constexpr UINT DT_BOTTOM = 0x0008; // with DT_SINGLELINE
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

/// Draws count bytes of text (-1: up to the terminator) into rect. Unless
/// DT_NOPREFIX, "&&" shows one ampersand and a single '&' is not shown but
/// underlines the next character. Without DT_SINGLELINE, line feeds start new
/// lines, each the font's height apart (plus the external leading with
/// DT_EXTERNALLEADING). Clipped to rect unless DT_NOCLIP; tabs are drawn as one
/// space unless DT_EXPANDTABS (stops every 8 columns). With DT_CALCRECT nothing is
/// drawn and rect's right and bottom are set to the text's extent. Bytes are read as
/// UTF-8, a byte that starts no valid sequence as Latin-1. Returns the height of the text.
int DrawText(HDC hdc, const char* text, int count, Rect* rect, UINT format);

/// Draws count bytes of text (-1: up to the terminator) as one line on the grid of
/// columns of the fixed-pitch font (each ave_char_width wide), the line's top-left
/// at (x, y): character k takes columns[k] columns (1 or 2; 0 after the first
/// character: a mark drawn together with the character before it, taking no column
/// of its own; any other value and characters past column_count take 1) and is
/// centred in them, cut to them when
/// its advance is wider, so that every later character starts in the column the
/// caller counted whatever the advance of the face it is drawn from. Bytes are read as DrawText reads them;
/// nothing is prefix-processed and a tab is one blank character. The background
/// follows SetBkMode (OPAQUE fills the columns). Returns the number of columns taken.
int DrawTextColumns(HDC hdc, const char* text, int count, const std::uint8_t* columns, int column_count, int x, int y);

/// Font metrics in pixels.
struct TextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0; // extra space the font wants between rows
    int ave_char_width = 0; // the advance of one character (the font is fixed-pitch)
    int max_char_width = 0;
};
/// The metrics of the context's font.
bool GetTextMetrics(HDC hdc, TextMetrics* metrics);

} // namespace platform
