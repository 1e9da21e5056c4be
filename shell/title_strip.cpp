// SPDX-License-Identifier: MIT
// TITLEWNDPROC: the strips above the panes show the paths of File 1 and File 2,
// repainted when a file is loaded; without a path a strip shows its class background.
// A path is shown tidy and, where the strip is narrow, with folders cut from its
// middle (title_text.h); File 2's strip also names a fixed Write target.
#include "shell/title_strip.h"

#include "shell/brushes.h"
#include "shell/shell_state.h"
#include "shell/title_text.h"

#include "platform/gdi.h"
#include "platform/window.h"
#include "view/comparison/comparison.h"

#include <cassert>

namespace shell {

using namespace platform;

namespace {

LRESULT paint_path(HWND hwnd, HBRUSH brush, const std::string& path, const std::string& target)
{
    PaintStruct paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    Rect client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
    client.left += 6;
    client.top += 1;
    client.bottom -= 1;
    SetBkMode(hdc, TRANSPARENT);
    // A path is shown as it is: an ampersand in it is no mnemonic prefix.
    constexpr UINT FORMAT = DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOPREFIX;
    auto fits = [&](const std::string& text) {
        Rect extent = client;
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent, FORMAT | DT_CALCRECT);
        return extent.right <= client.right;
    };
    std::string text = title_text(path, target, fits);
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &client, FORMAT);
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT on_create(MainWindowState& state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    make_title_brush(state.brushes);
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// Without a path the strip keeps its class background, the light grey.
LRESULT on_paint(const MainWindowState& state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    const view::Comparison& comparison = state.comparison;
    // start_program stores both handles before the loop first paints.
    assert((hwnd == state.windows.title1 || hwnd == state.windows.title2) && "TITLEWNDPROC serves only the two strips");
    const view::FileRecord& record = hwnd == state.windows.title1 ? comparison.file1 : comparison.file2;
    if (record.path.empty())
        return DefWindowProc(hwnd, message, wparam, lparam);
    // Write's fixed target beside File 2, the file a merge is written over.
    std::string target = hwnd == state.windows.title2 ? state.write_target.path : std::string();
    return paint_path(hwnd, state.brushes.title, record.path, target);
}

} // namespace

LRESULT TITLEWNDPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    MainWindowState& state = procedure_state(hwnd, message, lparam);
    switch (message) {
    case WM_CREATE: return on_create(state, hwnd, message, wparam, lparam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT: return on_paint(state, hwnd, message, wparam, lparam);
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

} // namespace shell
