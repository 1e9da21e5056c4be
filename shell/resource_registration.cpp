// SPDX-License-Identifier: MIT
// Hands the resource tables to the platform's resource registry, in the shapes the
// platform's Load calls and window classes read.
#include "shell/resource_registration.h"

#include "shell/resources.h"

#include "platform/resource.h"

#include <string>
#include <vector>

namespace shell {

using namespace platform;

namespace {

// Converts one menu level in table order and calls itself for each popup, so the result nests as
// deeply as the entries do. Labels are copied into strings the template owns.
MenuTemplate menu_template(std::span<const MenuEntry> entries)
{
    MenuTemplate menu;
    for (auto& entry : entries) {
        MenuItemTemplate item;
        item.label = std::string(entry.label);
        item.command = entry.command;
        switch (entry.kind) {
        case MenuEntry::Kind::Item: break;
        case MenuEntry::Kind::Separator: item.flags = MF_SEPARATOR; break;
        case MenuEntry::Kind::Popup:
            item.flags = MF_POPUP;
            // A popup without entries, such as Recent pairs, gets empty children here; MF_POPUP
            // still marks it as a popup rather than a plain item.
            item.children = menu_template(entry.children);
            break;
        }
        menu.push_back(std::move(item));
    }
    return menu;
}

// Keeps the table's order, which matters because the entry carrying ACCEL_LAST has to stay at the
// end.
std::vector<Accelerator> accelerator_table()
{
    std::vector<Accelerator> table;
    // The command is narrowed to 16 bits, so an id above 65535 would lose its high bits.
    for (auto& entry : korva_acc())
        table.push_back({ entry.flags, entry.key, static_cast<std::uint16_t>(entry.command) });
    return table;
}

DialogTemplate dialog_template(const DialogResource& resource)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog.x = resource.x;
    dialog.y = resource.y;
    dialog.width = resource.width;
    dialog.height = resource.height;
    dialog.caption = std::string(resource.caption);
    dialog.font_points = resource.font_points;
    dialog.font_name = std::string(resource.font_name);
    for (auto& control : resource.controls) {
        DialogItemTemplate item;
        // Each case assigns the style outright, so the tab stop, group and prefix bits must be
        // added after the switch or they would be overwritten.
        switch (control.kind) {
        case DialogControl::Kind::DefaultPushButton:
            item.kind = ControlKind::PushButton;
            item.style = BS_DEFPUSHBUTTON;
            break;
        case DialogControl::Kind::CentredText:
            item.kind = ControlKind::Static;
            item.style = SS_CENTER;
            break;
        }
        if (control.tab_stop)
            item.style |= WS_TABSTOP;
        if (control.group)
            item.style |= WS_GROUP;
        if (control.no_prefix)
            item.style |= SS_NOPREFIX;
        item.id = control.id;
        item.x = control.x;
        item.y = control.y;
        item.width = control.width;
        item.height = control.height;
        item.text = std::string(control.text);
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

// Writes pixels row by row from the top, one per letter. The rows must match the stated size, 32 x
// 32 giving 1024 pixels, since nothing here pads or cuts them.
Image icon_image(const IconResource& icon)
{
    Image image;
    image.width = icon.width;
    image.height = icon.height;
    image.pixels.reserve(static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height));
    for (auto row : icon.rows) {
        for (char letter : row) {
            auto colour = icon.colour_of(letter);
            // A negative colour becomes 0, fully transparent. Others get an opaque alpha byte,
            // which keeps black apart from transparent: 'K' gives 0xFF000000 and 'g' gives
            // 0xFF808080.
            image.pixels.push_back(colour < 0 ? 0u : 0xFF000000u | static_cast<std::uint32_t>(colour));
        }
    }
    return image;
}

} // namespace

// The names are the keys the resources are registered under, so a rename here must be matched
// wherever they are loaded.
void register_resources()
{
    RegisterMenuResource("MENU_1", menu_template(menu_1()));
    RegisterAcceleratorResource("KORVA_ACC", accelerator_table());
    RegisterDialogResource("ABOUT_DIALOG", dialog_template(about_dialog()));
    RegisterIconResource("APP_ICON", icon_image(app_icon()));
}

} // namespace shell
