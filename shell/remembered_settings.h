// SPDX-License-Identifier: MIT
// The part of the main window's state that holds the remembered settings and where
// they go; remembered.h has the steps that read and update them.
#pragma once

#include "view/settings/settings.h"

#include <string>

namespace shell {

/// The settings a main window starts from and keeps up to date while it runs.
struct RememberedSettings {
    view::Settings settings; // as read at start; options, frame and folders as of the last collect
    bool kept = false; // whether they are written back (never in tests and test-script runs)
    std::string path; // the settings file; empty with kept: no home folder, a write says so
};

} // namespace shell
