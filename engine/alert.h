// SPDX-License-Identifier: MIT
// The error box: the one hook through which the engine and the view report to the
// user. The program installs a sink at start (a message box in the desktop program,
// standard error in duoscan-diff, a recorder in tests); until then reports go to
// standard error.
#pragma once

#include <functional>
#include <string_view>

/// Kind of an error box: caption "Error" with the stop icon. Every report uses it.
inline constexpr int ALERT_ERROR = -1;
/// Kind of an error box: caption "Warning" with the exclamation icon.
inline constexpr int ALERT_WARNING = -2;

/// Receives one report; must return only when the user has closed the box.
using AlertSink = std::function<void(std::string_view text, int kind)>;

/// Shows text in the error box of the given kind through the installed sink.
void show_alert(std::string_view text, int kind);

/// Installs sink and returns the previous one; an empty sink restores the default,
/// which writes the text and a newline to standard error.
AlertSink set_alert_sink(AlertSink sink);
