// SPDX-License-Identifier: MIT
// Menus on QMenuBar and QMenu. Every item is a QAction whose trigger posts the
// command to the window that owns the menu bar, or, while TrackPopupMenu runs,
// is kept for it to post once the popup has closed. Check marks are the
// program's: Qt's own toggling is undone at once.
#include "platform/qt/platform_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace platform {

// Climbs the parent links to the menu that has none. For a popup under a bar this is the bar, the
// record on which build_menu_bar sets the owner.
static HMENU root_of(HMENU menu)
{
    while (menu && menu->parent)
        menu = menu->parent;
    return menu;
}

// Matches the item by its action pointer, since positions shift when items are deleted and the
// command may have been changed by ModifyMenu.
static void item_chosen(HMENU menu, const QAction* action)
{
    // Looked up when chosen: items before it may have been deleted since.
    auto found = std::find_if(menu->items.begin(), menu->items.end(),
        [action](const MenuHandle::Item& item) { return item.action == action; });
    // A deleted item's action lives on until its deferred delete, so a trigger can arrive with no
    // item left to match.
    if (found == menu->items.end())
        return;
    auto& item = *found;
    if (item.action) {
        // Qt toggled a checkable action itself; only CheckMenuItem decides.
        item.action->setChecked(item.flags & MF_CHECKED);
    }
    auto& g = global();
    if (g.tracking_popup) {
        g.popup_choice = item.command;
        return;
    }
    // Outside tracking, a popup whose root was never put in a window's bar has no owner, and the
    // choice is dropped. The high word 0 marks a menu command; TranslateAccelerator sends 1 there.
    HMENU root = root_of(menu);
    if (root && live(root->owner))
        PostMessage(root->owner, WM_COMMAND, MAKEWPARAM(item.command, 0), 0);
}

static QString label_of(const std::string& label)
{
    return text_from_bytes(label.c_str(), -1);
}

static void apply_state(MenuHandle::Item& item)
{
    // Separators have no action, nor do the items of a loaded bar before build_menu_bar. Their
    // flags still change, and realising the items applies them.
    if (!item.action)
        return;
    // Qt shows a check only on a checkable action, so that is switched on first. It is never
    // switched off, so an item once checked keeps being toggled by Qt when clicked.
    bool checked = item.flags & MF_CHECKED;
    if (checked)
        item.action->setCheckable(true);
    item.action->setChecked(checked);
    item.action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
}

static HMENU build_popup(const std::vector<MenuItemTemplate>& entries, HMENU parent);

static void add_items(HMENU menu, const std::vector<MenuItemTemplate>& entries)
{
    for (auto& entry : entries) {
        MenuHandle::Item item;
        item.label = entry.label;
        item.command = entry.command;
        // Other template bits are dropped; MF_POPUP is put back below only once a submenu really
        // exists, so the flag and the pointer agree.
        item.flags = entry.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR);
        // MF_POPUP without children still builds a popup, an empty one that AppendMenu can fill
        // later.
        if (!entry.children.empty() || (entry.flags & MF_POPUP)) {
            item.submenu = build_popup(entry.children, menu);
            item.submenu->popup->setTitle(label_of(entry.label));
            item.flags |= MF_POPUP;
            item.command = 0;
        }
        menu->items.push_back(std::move(item));
    }
}

// The global list owns the record. Each sits behind its own unique_ptr, so the returned handle
// stays valid as the list grows, until delete_menus.
static HMENU new_menu()
{
    auto& g = global();
    g.menus.push_back(std::make_unique<MenuHandle>());
    return g.menus.back().get();
}

/// Creates the Qt action of a command item at the end of qt_menu.
template <typename QtMenu> static void realise_command(HMENU menu, MenuHandle::Item& item, QtMenu* qt_menu)
{
    QAction* action = qt_menu->addAction(label_of(item.label));
    item.action = action;
    // The lambda keeps the menu and the action, not the item: items live in a vector, and an
    // append or erase would leave a reference dangling. With the action as context, the connection
    // ends with it.
    QObject::connect(action, &QAction::triggered, action, [menu, action] { item_chosen(menu, action); });
    apply_state(item);
}

/// Creates the Qt actions of a menu's items in qt_menu, the QMenu of a popup or the
/// QMenuBar of a bar; choosing a command item reaches item_chosen.
template <typename QtMenu> static void realise_items(HMENU menu, QtMenu* qt_menu)
{
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        auto& item = menu->items[i];
        if (item.flags & MF_SEPARATOR) {
            qt_menu->addSeparator();
            continue;
        }
        if (item.submenu) {
            // addMenu returns the submenu's own action and leaves ownership of the QMenu with its
            // record, which is why delete_menus must delete it.
            item.action = qt_menu->addMenu(item.submenu->popup);
            apply_state(item);
            continue;
        }
        realise_command(menu, item, qt_menu);
    }
}

static HMENU build_popup(const std::vector<MenuItemTemplate>& entries, HMENU parent)
{
    HMENU menu = new_menu();
    menu->parent = parent;
    menu->popup = new QMenu;
    // Items must all be stored before they are realised. Nested popups are built completely on the
    // way, so their QMenu is ready when addMenu needs it.
    add_items(menu, entries);
    realise_items(menu, menu->popup);
    return menu;
}

HMENU LoadMenu(HINSTANCE, const char* name)
{
    if (!name)
        return nullptr;
    auto& g = global();
    auto it = g.menu_resources.find(lower(name));
    if (it == g.menu_resources.end())
        return nullptr;
    // Each call builds a fresh menu from the template, so two windows loading the same name don't
    // share check marks. Submenus get their QMenus here; the bar's own items wait for
    // build_menu_bar.
    HMENU bar = new_menu();
    bar->is_bar = true;
    add_items(bar, it->second);
    return bar;
}

QMenuBar* build_menu_bar(HMENU menu, HWND owner)
{
    menu->owner = owner;
    auto* bar = new QMenuBar;
    // The bar belongs to this window on every platform, never to a global menu.
    bar->setNativeMenuBar(false);
    realise_items(menu, bar);
    return bar;
}

// Every popup, nested or not, has its own record, so one flat pass deletes each once. All HMENU
// values are invalid afterwards.
void delete_menus()
{
    auto& g = global();
    for (auto& menu : g.menus) {
        delete menu->popup;
        menu->popup = nullptr;
    }
    g.menus.clear();
}

HMENU GetMenu(HWND hwnd)
{
    return live(hwnd) ? hwnd->menu : nullptr;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
    if (!menu || pos < 0 || pos >= static_cast<int>(menu->items.size()))
        return nullptr;
    return menu->items[static_cast<std::size_t>(pos)].submenu;
}

int GetMenuItemCount(HMENU menu)
{
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

int GetMenuItemID(HMENU menu, int pos)
{
    if (!menu || pos < 0 || pos >= static_cast<int>(menu->items.size()))
        return -1;
    auto& item = menu->items[static_cast<std::size_t>(pos)];
    if (item.submenu)
        return -1;
    return item.command;
}

/// The item by command (searching submenus, first match) or by position.
static MenuHandle::Item* find_item(HMENU menu, UINT item, UINT flags)
{
    if (!menu)
        return nullptr;
    // A position counts only in this menu, without descending. A negative one converted to UINT
    // becomes huge and fails the range check.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        return &menu->items[item];
    }
    // The search is depth first in item order: a command inside the first submenu wins over the
    // same command further down this menu. The returned pointer lasts only until items are added
    // or removed.
    for (auto& entry : menu->items) {
        if (entry.submenu) {
            if (auto* found = find_item(entry.submenu, item, flags))
                return found;
            continue;
        }
        if (!(entry.flags & MF_SEPARATOR) && static_cast<UINT>(entry.command) == item)
            return &entry;
    }
    return nullptr;
}

std::string GetMenuString(HMENU menu, UINT item, UINT flags)
{
    auto* entry = find_item(menu, item, flags);
    return entry ? entry->label : std::string();
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    auto* entry = find_item(menu, item, flags);
    // All bits set means not found; a plain enabled item gives 0.
    return entry ? entry->flags : 0xFFFFFFFFu;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    auto* entry = find_item(menu, item, flags);
    if (!entry)
        return 0xFFFFFFFFu;
    UINT previous = entry->flags & MF_CHECKED;
    // The flags both say how to find the item and carry the new state, so only the check bit is
    // copied.
    entry->flags = (entry->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    apply_state(*entry);
    return previous;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    auto* entry = find_item(menu, item, flags);
    if (!entry)
        return 0xFFFFFFFFu;
    UINT previous = entry->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together: passing neither enables the item, and passing either
    // disables it.
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    apply_state(*entry);
    return previous;
}

bool AppendMenu(HMENU menu, UINT flags, int command, const std::string& label)
{
    // A bar has no QMenu and is refused, as are submenus and separators.
    if (!menu || !menu->popup || (flags & (MF_POPUP | MF_SEPARATOR)))
        return false;
    MenuHandle::Item item;
    item.label = label;
    item.command = command;
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    // Stored first, then realised through back(), so that the action is recorded in the item the
    // menu keeps and not in a moved-from local.
    menu->items.push_back(std::move(item));
    realise_command(menu, menu->items.back(), menu->popup);
    return true;
}

bool DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    if (!menu || !menu->popup)
        return false;
    auto& items = menu->items;
    auto found = items.end();
    if (flags & MF_BYPOSITION) {
        if (item < items.size())
            found = items.begin() + static_cast<std::ptrdiff_t>(item);
    } else {
        // Unlike find_item, this looks only at the popup's direct items, so a command in a submenu
        // is not found.
        found = std::find_if(items.begin(), items.end(), [item](const MenuHandle::Item& entry) {
            return !entry.submenu && !(entry.flags & MF_SEPARATOR) && static_cast<UINT>(entry.command) == item;
        });
    }
    if (found == items.end() || found->submenu || (found->flags & MF_SEPARATOR))
        return false;
    // A chosen item's trigger may be the caller: the action goes once it returns.
    if (found->action) {
        menu->popup->removeAction(found->action);
        found->action->deleteLater();
    }
    // Later items move up: after deleting position 1 of three, the former position 2 answers to 1.
    items.erase(found);
    return true;
}

bool ModifyMenu(HMENU menu, UINT item, UINT flags, UINT new_id, const char* new_label)
{
    auto* entry = find_item(menu, item, flags);
    if (!entry || entry->submenu || (entry->flags & MF_SEPARATOR) || !new_label)
        return false;
    entry->label = new_label;
    // No reconnecting is needed, because item_chosen reads the command when the item is chosen.
    // Check and grey state stay as they were.
    entry->command = static_cast<int>(new_id);
    if (entry->action)
        entry->action->setText(label_of(entry->label));
    return true;
}

bool TrackPopupMenu(HMENU popup, UINT flags, int x, int y, int, HWND owner, const Rect*)
{
    if (!popup || !popup->popup || !live(owner))
        return false;
    auto& g = global();
    // With a recorder no popup opens. Scripted commands are used in order, and an empty script
    // counts as 0, a dismissal: with 40 and 0 queued, the first call posts 40 and the second posts
    // nothing.
    if (g.recorder) {
        testing::ModalCall call;
        call.kind = testing::ModalKind::PopupMenu;
        call.owner = owner;
        call.menu = popup;
        call.at = Point { x, y };
        call.flags = flags;
        int command = 0;
        if (!g.recorder->popup_commands.empty()) {
            command = g.recorder->popup_commands.front();
            g.recorder->popup_commands.pop_front();
        }
        call.result = command;
        g.recorder->calls.push_back(call);
        if (command)
            PostMessage(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return true;
    }
    int choice = 0;
    {
        // Raises the modal depth, so the pump dispatches posted messages while the popup is open.
        ModalScope scope(owner);
        // Must be set before exec, so that item_chosen stores the command. 0 stands for no choice,
        // so an item with command 0 acts like a dismissal.
        g.tracking_popup = true;
        g.popup_choice = 0;
        {
            BoxScope box(popup->popup, testing::ModalKind::PopupMenu);
            popup->popup->exec(QPoint(x, y));
        }
        // Copied out while tracking is still on. The owner is checked again below, since a message
        // dispatched during exec may have destroyed it.
        choice = g.popup_choice;
        g.tracking_popup = false;
    }
    // Posted after the popup has closed, so the command runs in the program's loop.
    if (choice && live(owner))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(choice, 0), 0);
    // True says the popup was run, not that something was chosen.
    return true;
}

} // namespace platform
