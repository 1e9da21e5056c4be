// SPDX-License-Identifier: MIT
// Menus: menu resources that the program registers as data, menu bars and popups
// loaded from them, check marks, and popup menus tracked at a point. A chosen
// item reaches its owner as a queued WM_COMMAND after the menu has closed.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace platform {

/// Menu item flags.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;

/// One entry of a menu resource. A popup has children or MF_POPUP set (an empty
/// popup, for items appended later); a separator has MF_SEPARATOR and nothing else.
struct MenuItemTemplate {
    std::string label; // '&' before the mnemonic; key names after spaces show as written
    int command = 0; // command id of an item; 0 for popups and separators
    UINT flags = 0; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
    std::vector<MenuItemTemplate> children;
};
/// A menu resource: its top-level entries in order (popups and plain items).
using MenuTemplate = std::vector<MenuItemTemplate>;

/// The menu of a top-level window (its class's menu resource); null for none.
HMENU GetMenu(HWND hwnd);
/// The popup at position pos (0-based) of menu; null when that entry is no popup.
HMENU GetSubMenu(HMENU menu, int pos);
/// Number of entries; -1 for a null menu.
int GetMenuItemCount(HMENU menu);
/// The command id at position pos; -1 for a popup or an invalid position, 0 for a separator.
int GetMenuItemID(HMENU menu, int pos);
/// The label of an entry, by command or by position; empty when there is none.
std::string GetMenuString(HMENU menu, UINT item, UINT flags);
/// The state of an entry (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP bits);
/// 0xFFFFFFFF when there is no such entry. By command, submenus are searched too.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
/// Sets (MF_CHECKED) or clears the check mark of the item (by command: the first
/// with that id, submenus searched too). Returns the previous state (MF_CHECKED or
/// MF_UNCHECKED), or 0xFFFFFFFF when there is no such item. Choosing an item never
/// changes its mark: only this call does.
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
/// Enables (MF_ENABLED) or greys (MF_GRAYED) an item; returns the previous state
/// bits or 0xFFFFFFFF.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);

/// Adds a command item with label at the end of the popup menu (not a bar); flags may
/// hold MF_GRAYED and MF_CHECKED. Returns false for a null menu, a menu bar, or
/// MF_POPUP or MF_SEPARATOR in flags.
bool AppendMenu(HMENU menu, UINT flags, int command, const std::string& label);
/// Removes a command item from the popup menu: the one at position item
/// (MF_BYPOSITION) or the first of this popup with that command id (MF_BYCOMMAND;
/// submenus are not searched). Returns false when there is no such command item.
bool DeleteMenu(HMENU menu, UINT item, UINT flags);
/// Gives an item (by command, the first with that id, submenus searched too; or by
/// position) a new label and command id, keeping its check mark and greying: only
/// the label and the id of a command item change (flags holds MF_BYCOMMAND or
/// MF_BYPOSITION, nothing else). False when there is no such command item.
bool ModifyMenu(HMENU menu, UINT item, UINT flags, UINT new_id, const char* new_label);

/// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
/// Shows popup with its top-left corner at (x, y) in screen coordinates and returns
/// when it closes. A chosen item is posted once to owner as WM_COMMAND (id, 0), also
/// when the popup is a submenu of a menu bar (the bar does not send it too). Returns
/// false for a null menu or a dead owner. reserved and exclude are ignored.
bool TrackPopupMenu(HMENU popup, UINT flags, int x, int y, int reserved, HWND owner, const Rect* exclude);

} // namespace platform
