// SPDX-License-Identifier: MIT
// Menus: the bar built from the resource, check marks that only the program
// changes, and popup menus whose chosen command is posted once to their owner.
#include "test_window.h"

#include "platform/qt/qt_access.h"
#include "platform/test_input.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

// Looks at menus from both sides, through the platform's menu calls and through the Qt actions
// behind them, and checks the WM_COMMAND messages that a choice leads to. A choice is posted, so
// the log stays empty until pump has run. All tests but the last use the menu resource registered
// by the test window fixture, so their positions, labels and command numbers have to change along
// with it. TrackPopupMenu returns only when the popup is done with, so its tests set up a recorder
// or a hook beforehand to make the choice.
class Menus : public TestWindows {
protected:
    static QAction* action_of(QMenu* menu, const QString& text)
    {
        // The whole text has to match, including the ampersand and the run of spaces before a key
        // name. Null means there is no such item, which one test uses to show that a deleted item
        // has gone.
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }
    static void click(QMenu* menu, QAction* action)
    {
        // actionGeometry is in the menu's own coordinates, as mouseClick expects. The menu has to
        // be open for the click to choose anything.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
};

TEST_F(Menus, BarFollowsTheResource)
{
    HWND main = make_main();
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuString(menu, 0, MF_BYPOSITION), "");
    EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), "&File");
    // An item with a popup answers -1, which sets it apart from a separator, whose command is 0.
    EXPECT_EQ(GetMenuItemID(menu, 1), -1) << "a popup has no command";
    EXPECT_EQ(GetMenuItemID(menu, 3), 5) << "a top-level item";
    HMENU file = GetSubMenu(menu, 1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 1), 0) << "a separator";
    // The 1 is a command here, not a position: position 1 of this popup is the separator, while
    // command 1 is the Diff item after it.
    EXPECT_EQ(GetMenuString(file, 1, MF_BYCOMMAND), "&Diff        Ctrl+D");
    EXPECT_EQ(GetSubMenu(menu, 3), nullptr);

    QMenuBar* bar = qt::menu_bar_of(main);
    ASSERT_NE(bar, nullptr);
    auto actions = bar->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&File"));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("&About"));
    QMenu* qfile = qt::popup_of(file);
    EXPECT_EQ(qfile->actions()[2]->text(), QStringLiteral("&Diff        Ctrl+D")) << "spaces kept as written";
    EXPECT_TRUE(qfile->actions()[1]->isSeparator());
    EXPECT_TRUE(qfile->actions()[2]->shortcut().isEmpty()) << "no Qt shortcut competes with the accelerator";
}

// Given an option item chosen from the open menu with the mouse, we should get its
// command once, and its check mark should stay as CheckMenuItem left it.
TEST_F(Menus, ChoosingAnItemPostsItsCommandAndKeepsTheMark)
{
    HWND main = make_main();
    pump(main);
    HMENU menu = GetMenu(main);
    HMENU options = GetSubMenu(menu, 2);
    QMenu* qoptions = qt::popup_of(options);
    QAction* numbers = action_of(qoptions, QStringLiteral("&Line numbers"));
    ASSERT_NE(numbers, nullptr);
    EXPECT_FALSE(numbers->isChecked());
    // The lookup by command starts at the bar and goes down into its popups: command 4 is in the
    // Options popup.
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYCOMMAND) & MF_CHECKED, 0u);

    for (bool checked_before : { false, true }) {
        SCOPED_TRACE(checked_before);
        // CheckMenuItem returns the mark as it was before the call. Both passes find it off,
        // because the first pass leaves it off and only the second sets it.
        EXPECT_EQ(CheckMenuItem(menu, 4, MF_BYCOMMAND | (checked_before ? MF_CHECKED : MF_UNCHECKED)),
            checked_before ? MF_UNCHECKED : MF_UNCHECKED);
        log().seen.clear();
        QMenuBar* bar = qt::menu_bar_of(main);
        // The popup is opened by a real click on the third entry of the bar, so that the choice
        // takes the same path as a user's.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[2]).center());
        ASSERT_TRUE(qoptions->isVisible());
        click(qoptions, numbers);
        EXPECT_EQ(numbers->isChecked(), checked_before) << "Qt's own toggle is undone";
        EXPECT_TRUE(log().of(WM_COMMAND).empty()) << "posted, not sent";
        pump(main);
        auto commands = log().of(WM_COMMAND, main);
        ASSERT_EQ(commands.size(), 1u);
        // The high word is 0 for a menu choice, where an accelerator gives 1.
        EXPECT_EQ(commands[0].wparam, MAKEWPARAM(4, 0));
    }
    // Returns MF_CHECKED because the second pass left the mark on, even after the item was chosen.
    EXPECT_EQ(CheckMenuItem(menu, 4, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(numbers->isChecked());
    // No item has command 999, and the answer for that is all bits set, which is no valid mark
    // state.
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
}

TEST_F(Menus, TopLevelItemOfTheBarPostsItsCommand)
{
    HWND main = make_main();
    pump(main);
    QMenuBar* bar = qt::menu_bar_of(main);
    log().seen.clear();
    // The About entry has no popup, so the click on the bar is itself the choice.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[3]).center());
    pump(main);
    auto commands = log().of(WM_COMMAND, main);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, MAKEWPARAM(5, 0));
}

TEST_F(Menus, RecordedPopupPostsTheScriptedCommandToItsOwner)
{
    HWND main = make_main();
    HWND pane = make_child(main, 0, 0, 100, 100);
    pump(main);
    pt::ModalRecorder recorder;
    // The recorder stands in for the user. The script holds one command, which the first
    // TrackPopupMenu call uses up, so the second one finds nothing to choose.
    recorder.choose_popup_command(8);
    HMENU popup = GetSubMenu(GetMenu(main), 0);
    Point at { 10, 10 };
    // TrackPopupMenu takes screen coordinates, so the pane's point is converted first.
    ClientToScreen(pane, &at);
    log().seen.clear();
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, pane, nullptr));
    EXPECT_TRUE(TrackPopupMenu(popup, 0, at.x, at.y, 0, pane, nullptr)); // dismissed: no command
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].kind, pt::ModalKind::PopupMenu);
    EXPECT_EQ(recorder.calls()[0].menu, popup);
    EXPECT_EQ(recorder.calls()[0].at, at);
    EXPECT_EQ(recorder.calls()[0].owner, pane);
    pump(main);
    // Searched over all windows, so that a second copy sent to the main window, whose bar owns the
    // popup, would show up.
    auto commands = log().of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, pane);
    EXPECT_EQ(LOWORD(commands[0].wparam), 8);
}

// Given the bar's first popup tracked over a pane and an item clicked in it, we
// should get exactly one command, at the pane, after TrackPopupMenu has returned.
TEST_F(Menus, TrackedSubmenuOfTheBarPostsOnceToItsOwner)
{
    HWND main = make_main();
    HWND pane = make_child(main, 0, 0, 100, 100);
    pump(main);
    HMENU popup = GetSubMenu(GetMenu(main), 0);
    QMenu* qpopup = qt::popup_of(popup);
    bool hooked = false;
    // The hook runs from within TrackPopupMenu while the popup is open, the only time at which the
    // item can be clicked.
    pt::set_modal_hook([&](pt::ModalKind kind, HWND) {
        hooked = kind == pt::ModalKind::PopupMenu;
        click(qpopup, action_of(qpopup, QStringLiteral("Pick &Left")));
    });
    Point at { 20, 30 };
    ClientToScreen(pane, &at);
    log().seen.clear();
    ASSERT_TRUE(TrackPopupMenu(popup, 0, at.x, at.y, 0, pane, nullptr));
    // The hook refers to this test's locals, so it must not stay in place after the test.
    pt::set_modal_hook(nullptr);
    EXPECT_TRUE(hooked);
    EXPECT_FALSE(qpopup->isVisible());
    EXPECT_TRUE(log().of(WM_COMMAND).empty());
    pump(main);
    auto commands = log().of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, pane);
    EXPECT_EQ(commands[0].wparam, MAKEWPARAM(8, 0));
    EXPECT_TRUE(qt::widget_of(main)->hasFocus() || qt::frame_of(main)->focusWidget() == qt::widget_of(main));
}

// Given items appended to a popup and the first of them deleted again, we should
// see the rest in order, and choosing one should post its own command (not the
// command of the item that stood at its place before the deletion).
TEST_F(Menus, AppendedItemsPostTheirOwnCommandsAfterADeletion)
{
    HWND main = make_main();
    pump(main);
    HMENU menu = GetMenu(main);
    HMENU file = GetSubMenu(menu, 1);
    QMenu* qfile = qt::popup_of(file);
    // The File popup has four entries, so the appended ones take positions 4, 5 and 6.
    int before = GetMenuItemCount(file);
    ASSERT_TRUE(AppendMenu(file, 0, 150, "&1 one"));
    ASSERT_TRUE(AppendMenu(file, MF_GRAYED, 151, "&2 two"));
    ASSERT_TRUE(AppendMenu(file, 0, 152, "&3 three"));
    EXPECT_EQ(GetMenuState(menu, 151, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_FALSE(AppendMenu(menu, 0, 153, "bar item")) << "not on a bar";
    EXPECT_FALSE(AppendMenu(file, MF_SEPARATOR, 0, ""));

    EXPECT_TRUE(DeleteMenu(file, 150, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(file, 150, MF_BYCOMMAND)) << "gone";
    EXPECT_FALSE(DeleteMenu(file, 1, MF_BYPOSITION)) << "a separator is no command item";
    // Three were added and one deleted: 4 + 3 - 1 = 6. Command 151 has moved up to position 4 and
    // 152 to position 5.
    ASSERT_EQ(GetMenuItemCount(file), before + 2);
    EXPECT_EQ(GetMenuItemID(file, before), 151);
    EXPECT_EQ(GetMenuString(file, static_cast<UINT>(before + 1), MF_BYPOSITION), "&3 three");
    // The item was added grayed, and Qt's trigger does nothing on a disabled action, so it has to
    // be enabled before the loop.
    EnableMenuItem(menu, 151, MF_BYCOMMAND | MF_ENABLED);

    for (auto [label, command] : { std::pair { "&3 three", 152 }, std::pair { "&2 two", 151 } }) {
        SCOPED_TRACE(label);
        QAction* action = action_of(qfile, QString::fromUtf8(label));
        ASSERT_NE(action, nullptr);
        log().seen.clear();
        // Chooses the item without opening the menu.
        action->trigger();
        pump(main);
        auto commands = log().of(WM_COMMAND, main);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].wparam, MAKEWPARAM(command, 0));
    }
    // Position 4 is the item with command 151, as checked above.
    EXPECT_TRUE(DeleteMenu(file, static_cast<UINT>(before), MF_BYPOSITION));
    EXPECT_EQ(action_of(qfile, QStringLiteral("&2 two")), nullptr) << "its action left the Qt menu";
}

// Given a popup of the resource with no entries, we should get a popup all the same.
TEST_F(Menus, AnEmptyPopupOfTheResourceIsAPopup)
{
    // MF_POPUP is what marks the first entry as a popup. Without children it would otherwise look
    // just like the plain item after it.
    MenuTemplate resource { { "&Recent", 0, MF_POPUP, {} }, { "&About", 5, 0, {} } };
    RegisterMenuResource("EMPTY_POPUP_MENU", resource);
    HMENU menu = LoadMenu(nullptr, "EMPTY_POPUP_MENU");
    ASSERT_NE(menu, nullptr);
    HMENU recent = GetSubMenu(menu, 0);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(GetMenuItemCount(recent), 0);
    EXPECT_TRUE(AppendMenu(recent, 0, 150, "&1 a | b"));
    EXPECT_EQ(GetMenuItemID(recent, 0), 150);
}

} // namespace
} // namespace platform_test
