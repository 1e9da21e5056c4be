// SPDX-License-Identifier: MIT
// The shared brushes of the panes and the title strips.
#include "shell/brushes.h"

#include "platform/gdi.h"

#include <initializer_list>

namespace shell {

using namespace platform;

// Makes the shared brushes once, keeps them in the ShellBrushes the caller passes, and frees them
// together. Pane and title brushes have separate guards, so either maker may run first and
// repeated calls create nothing new. delete_brushes sets the handles it frees to null, so both
// makers can start afresh after it.
void make_pane_brushes(ShellBrushes& brushes)
{
    // One handle stands for the whole pane set: the set is made together here and picked is
    // cleared with the others in delete_brushes.
    if (brushes.picked)
        return;
    brushes.picked = CreateSolidBrush(RGB(0, 255, 255));
    brushes.filler = CreateSolidBrush(RGB(255, 255, 0));
    brushes.difference = CreateSolidBrush(RGB(0, 255, 0));
    brushes.background = ColorIndexBrush(COLOR_WINDOW + 1);
    brushes.line_change = CreateSolidBrush(LINE_CHANGE_COLOUR);
    brushes.selection = CreateSolidBrush(SELECTION_COLOUR);
    brushes.conflict = CreateSolidBrush(CONFLICT_COLOUR);
    brushes.hidden_byte = CreateSolidBrush(HIDDEN_BYTE_COLOUR);
    brushes.selected_text = CreateSolidBrush(SELECTED_TEXT_COLOUR);
    brushes.current_mark = CreateSolidBrush(CURRENT_MARK_COLOUR);
}

void make_title_brush(ShellBrushes& brushes)
{
    if (!brushes.title)
        brushes.title = CreateSolidBrush(RGB(192, 192, 192));
}

void delete_brushes(ShellBrushes& brushes)
{
    // The background is the system colour's brush, which nobody frees.
    for (HBRUSH* brush : { &brushes.difference, &brushes.filler, &brushes.picked, &brushes.title, &brushes.line_change,
             &brushes.selection, &brushes.conflict, &brushes.hidden_byte, &brushes.selected_text,
             &brushes.current_mark }) {
        DeleteObject(*brush);
        *brush = nullptr;
    }
}

void draw_frame(HDC hdc, const Rect& rect, HBRUSH brush, int width)
{
    // Right and bottom are exclusive, so with width 2 a rectangle 50 high has its bottom edge on
    // rows 48 and 49. The corners are filled twice.
    Rect edges[] = {
        { rect.left, rect.top, rect.right, rect.top + width },
        { rect.left, rect.bottom - width, rect.right, rect.bottom },
        { rect.left, rect.top, rect.left + width, rect.bottom },
        { rect.right - width, rect.top, rect.right, rect.bottom },
    };
    for (const Rect& edge : edges)
        FillRect(hdc, &edge, brush);
}

} // namespace shell
