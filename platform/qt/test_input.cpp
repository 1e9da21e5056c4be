// SPDX-License-Identifier: MIT
// Real input for tests through Qt Test: keys go to the top-level window's QWindow
// (through focus, shortcut overrides and menus), mouse events to the window under
// the widget, as the window system would deliver them.
#include "platform/test_input.h"

#include "platform/qt/platform_internal.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace platform::testing {

// Test calls become Qt Test events here. The handle leads to its widget, the widget to the native
// window of its top level, and keys and mouse events go to that window with client points mapped
// into its coordinates. File drops go straight to the widget instead. A dead handle or a key
// without a Qt counterpart makes a call do nothing. ClientWidget queues the input it receives, so
// a test still has to run the loop before the procedure sees it.
static Qt::KeyboardModifiers modifiers_of(unsigned key_state)
{
    Qt::KeyboardModifiers modifiers;
    if (key_state & KEY_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (key_state & KEY_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (key_state & KEY_ALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

static QWindow* window_of(HWND hwnd)
{
    QWidget* widget = widget_of(hwnd);
    if (!widget)
        return nullptr;
    QWidget* top = widget->window();
    // A top-level widget that was not shown yet may have no native window; asking for its id
    // creates one.
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

void key_click(HWND hwnd, int virtual_key, unsigned key_state)
{
    QWindow* window = window_of(hwnd);
    int key = qt_key_from_virtual(virtual_key);
    if (!window || !key)
        return;
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers_of(key_state));
}

void key_hold(HWND hwnd, int virtual_key, int repeats, unsigned key_state)
{
    QWindow* window = window_of(hwnd);
    int key = qt_key_from_virtual(virtual_key);
    if (!window || !key)
        return;
    // One press, then the repeats, then one release: with repeats at 3 the window gets four
    // presses, the last three marked as auto-repeat.
    auto modifiers = modifiers_of(key_state);
    QTest::keyPress(window, static_cast<Qt::Key>(key), modifiers);
    for (int i = 0; i < repeats; ++i)
        QTest::simulateEvent(window, true, key, modifiers, QString(), true);
    QTest::keyRelease(window, static_cast<Qt::Key>(key), modifiers);
}

static Qt::MouseButton qt_button(Button button)
{
    return button == Button::Left ? Qt::LeftButton : Qt::RightButton;
}

/// The point in the top-level window's coordinates.
static QPoint window_point(HWND hwnd, Point client)
{
    // The widget is not checked here: callers must first have got a window from window_of, which
    // fails for a dead handle.
    QWidget* widget = widget_of(hwnd);
    return widget->mapTo(widget->window(), QPoint(client.x, client.y));
}

void mouse_click(HWND hwnd, Button button, Point client, unsigned key_state)
{
    if (QWindow* window = window_of(hwnd))
        QTest::mouseClick(window, qt_button(button), modifiers_of(key_state), window_point(hwnd, client));
}

void mouse_press(HWND hwnd, Button button, Point client)
{
    if (QWindow* window = window_of(hwnd))
        QTest::mousePress(window, qt_button(button), {}, window_point(hwnd, client));
}

void mouse_release(HWND hwnd, Button button, Point client)
{
    if (QWindow* window = window_of(hwnd))
        QTest::mouseRelease(window, qt_button(button), {}, window_point(hwnd, client));
}

void mouse_move(HWND hwnd, Point client)
{
    QWindow* window = window_of(hwnd);
    if (!window)
        return;
    // A real pointer (X server) must follow too, or GetCursorPos would not.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QCursor::setPos(widget_of(hwnd)->mapToGlobal(QPoint(client.x, client.y)));
    QTest::mouseMove(window, window_point(hwnd, client));
}

void drop_files(HWND hwnd, Point client, const std::vector<std::string>& entries)
{
    // The window system offers a drop only to a window that takes drops.
    QWidget* widget = widget_of(hwnd);
    if (!widget || !widget->acceptDrops())
        return;
    QMimeData data;
    QList<QUrl> urls;
    // A leading slash marks a local path, decoded from the file system's encoding; other entries
    // are parsed as URLs, so a test can also drop what is not a file.
    for (const std::string& entry : entries)
        urls << (entry.starts_with('/') ? QUrl::fromLocalFile(QFile::decodeName(entry.c_str()))
                                        : QUrl(QString::fromStdString(entry)));
    data.setUrls(urls);
    QPoint at(client.x, client.y);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    // A drop follows only an accepted enter. Both events point to data on this stack, which
    // sendEvent allows because it returns after delivery.
    if (!enter.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
}

void wait_events(int ms)
{
    // Unlike a plain sleep, this keeps processing Qt events while it waits.
    QTest::qWait(ms);
}

} // namespace platform::testing
