// SPDX-License-Identifier: MIT
// The Edit menu's labels and greying.
#include "shell/edit_menu.h"

#include "shell/resources.h"

#include "platform/menu.h"

namespace shell {

using namespace platform;

std::string edit_label(std::string_view item, std::string_view step)
{
    // No step leaves the key name and spacing untouched.
    if (step.empty())
        return std::string(item);
    // The word ends where the spaces before the key name begin.
    std::size_t word_end = item.find("   ");
    // An item without a key name takes the step at its very end: "&Undo" with "Pick Left" gives
    // "&Undo Pick Left".
    if (word_end == std::string_view::npos)
        word_end = item.size();
    return std::string(item.substr(0, word_end)) + " " + std::string(step) + std::string(item.substr(word_end));
}

void show_edit_menu(const MainWindowState& state)
{
    HMENU menu = GetMenu(state.windows.main);
    if (!menu)
        return;
    const view::History& history = state.comparison.history;
    struct Item {
        int command;
        std::string_view label;
        std::string_view step;
    };
    const Item items[] = {
        { CMD_UNDO, UNDO_LABEL, history.undo_label() },
        { CMD_REDO, REDO_LABEL, history.redo_label() },
    };
    for (const Item& item : items) {
        auto id = static_cast<UINT>(item.command);
        // Built from the constant label, not from the menu's present text, so repeated calls never
        // pile up step names. The id is passed twice: to find the item and to keep its command.
        ModifyMenu(menu, id, MF_BYCOMMAND, id, edit_label(item.label, item.step).c_str());
        // The empty step that leaves the label plain also greys the item.
        EnableMenuItem(menu, id, MF_BYCOMMAND | (item.step.empty() ? MF_GRAYED : MF_ENABLED));
    }
}

} // namespace shell
