// SPDX-License-Identifier: MIT
// The Edit menu as the history stands: "Undo Take Left" and "Redo Pick Left" with
// the labels of the steps they would undo and redo, greyed "Undo" and "Redo" when
// there are none.
#pragma once

#include "shell/shell_state.h"

#include <string>
#include <string_view>

namespace shell {

/// An Edit item's label for a step: item is UNDO_LABEL or REDO_LABEL, the step's label
/// goes after its word ("&Undo Take Left   Ctrl+Z"); no step: item as it is.
std::string edit_label(std::string_view item, std::string_view step);

/// Shows state's history in the Edit menu of its main window.
void show_edit_menu(const MainWindowState& state);

} // namespace shell
