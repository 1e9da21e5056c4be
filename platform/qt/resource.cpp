// SPDX-License-Identifier: MIT
// The resource registry: menus, accelerator tables, dialogs and icons that the
// program registers by name, found again by the Load calls and window classes.
#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Named resources live in maps of the global record under their lower-cased names, so a lookup
// ignores case. Registering a name again replaces what it stood for, and a null name is ignored.
// Accelerator tables and icons are refilled inside the handle first allocated for the name, so a
// handle that LoadAccelerators or LoadIcon gave out earlier shows the new contents. The icon
// handles end with delete_icons.
struct platform::IconHandle {
    QIcon icon;
};

namespace platform {

void RegisterMenuResource(const char* name, MenuTemplate menu)
{
    if (name)
        global().menu_resources[lower(name)] = std::move(menu);
}

void RegisterAcceleratorResource(const char* name, std::vector<Accelerator> table)
{
    if (!name)
        return;
    auto& slot = global().accelerators[lower(name)];
    if (!slot)
        slot = std::make_unique<AcceleratorHandle>();
    slot->entries = std::move(table);
}

void RegisterDialogResource(const char* name, DialogTemplate dialog)
{
    if (name)
        global().dialog_resources[lower(name)] = std::move(dialog);
}

void RegisterIconResource(const char* name, Image icon)
{
    if (!name || icon.width <= 0 || icon.height <= 0)
        return;
    // The loop below reads one pixel per position: a 16 by 16 icon needs at least 256 entries.
    // Widening before the multiplication keeps large sizes from overflowing int.
    if (icon.pixels.size() < static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
        return;
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x)
            image.setPixel(x, y, icon.argb(x, y));
    }
    auto& slot = global().icons[lower(name)];
    if (!slot)
        slot = new IconHandle;
    slot->icon = QIcon(QPixmap::fromImage(image));
}

HACCEL LoadAccelerators(HINSTANCE, const char* name)
{
    if (!name)
        return nullptr;
    auto& g = global();
    auto it = g.accelerators.find(lower(name));
    return it == g.accelerators.end() ? nullptr : it->second.get();
}

HICON LoadIcon(HINSTANCE, const char* name)
{
    if (!name)
        return nullptr;
    auto& g = global();
    auto it = g.icons.find(lower(name));
    return it == g.icons.end() ? nullptr : it->second;
}

// Static, so its address serves as the handle and it stays out of the icon map.
static platform::IconHandle application_icon;

HICON LoadIcon(HINSTANCE, int icon_id)
{
    return icon_id == IDI_APPLICATION ? &application_icon : nullptr;
}

QIcon icon_of(HICON icon)
{
    return icon ? icon->icon : QIcon();
}

void delete_icons()
{
    // The map holds raw pointers, so the handles are deleted before it is cleared. The static
    // handle is merely emptied.
    auto& g = global();
    for (auto& [name, icon] : g.icons)
        delete icon;
    g.icons.clear();
    application_icon.icon = QIcon();
}

} // namespace platform
