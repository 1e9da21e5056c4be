// SPDX-License-Identifier: MIT
// The error box: the sink of show_alert that the program installs at start.
#pragma once

namespace shell {

/// Installs the error box as the sink of show_alert: a message box with no owner,
/// the text and an OK button, caption "Error" with the stop icon for ALERT_ERROR and
/// "Warning" with the exclamation icon for ALERT_WARNING.
void install_alert_box();

} // namespace shell
