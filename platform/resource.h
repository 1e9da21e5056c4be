// SPDX-License-Identifier: MIT
// The resource registry: the program registers its menus, accelerator tables,
// dialogs and icons by name at start, and the Load calls and window classes find
// them by name, as a program's linked-in resources would be found.
#pragma once

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/types.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// A picture: width x height pixels, row by row from the top, each 0xAARRGGBB
/// (alpha 0 is transparent).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    /// The pixel at (x, y) as 0xAARRGGBB; 0 outside the picture.
    std::uint32_t argb(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    /// The pixel at (x, y) as a COLORREF (alpha dropped).
    COLORREF colour(int x, int y) const
    {
        auto p = argb(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

/// Registers (or replaces) a resource under name; names compare without regard to case.
void RegisterMenuResource(const char* name, MenuTemplate menu);
void RegisterAcceleratorResource(const char* name, std::vector<Accelerator> table);
void RegisterDialogResource(const char* name, DialogTemplate dialog);
/// An icon picture, normally 32 x 32.
void RegisterIconResource(const char* name, Image icon);

/// A new menu (a menu bar with its popups) from a menu resource; null for an unknown name.
HMENU LoadMenu(HINSTANCE instance, const char* name);
/// The accelerator table of that name, loaded once; null for an unknown name.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
/// The icon of that name; null for an unknown name.
HICON LoadIcon(HINSTANCE instance, const char* name);
/// A standard icon (IDI_APPLICATION) with a null instance.
HICON LoadIcon(HINSTANCE instance, int icon_id);

} // namespace platform
