// SPDX-License-Identifier: MIT
// Hands the resource tables of resources.h to the platform.
#pragma once

namespace shell {

/// Registers MENU_1, KORVA_ACC, ABOUT_DIALOG and APP_ICON with the platform.
void register_resources();

} // namespace shell
