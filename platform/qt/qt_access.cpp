// SPDX-License-Identifier: MIT
// The widgets behind handles, for Qt-aware tests: thin reads of the handle records
// in platform_internal.h, so that tests need no view of the layer's internals.
#include "platform/qt/qt_access.h"

#include "platform/qt/platform_internal.h"

#include <QMainWindow>
#include <QMenuBar>

namespace platform::qt {

QWidget* widget_of(HWND hwnd)
{
    return platform::widget_of(hwnd);
}

QWidget* frame_of(HWND hwnd)
{
    QWidget* widget = platform::widget_of(hwnd);
    return widget ? widget->window() : nullptr;
}

QMenuBar* menu_bar_of(HWND hwnd)
{
    auto* main = qobject_cast<QMainWindow*>(frame_of(hwnd));
    return main ? main->menuBar() : nullptr;
}

QMenu* popup_of(HMENU menu)
{
    return menu ? menu->popup : nullptr;
}

} // namespace platform::qt
