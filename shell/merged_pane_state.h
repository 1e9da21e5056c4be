// SPDX-License-Identifier: MIT
// The part of the main window's state behind the merged result pane: the pane's
// edit control, the merged document it shows, the base's text its conflict blocks
// show, and what the quit question compares with to tell unsaved work.
#pragma once

#include "platform/types.h"
#include "platform/window.h"
#include "view/merge/merged_document.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace shell {

/// Posted to have the merged pane follow the picks and the panes once the step
/// that changed them is over.
inline constexpr platform::UINT WM_MERGED_FOLLOW = platform::WM_USER + 80;

struct MergedPaneState {
    platform::HWND edit = nullptr; // the pane, an "edit" control; made with the main window
    bool shown = false; // View, "Merged Result"
    // The document, built when the pane is first shown after a load or a Diff, then
    // kept in step with the picks; built is false while it is not.
    view::MergedDocument document;
    bool built = false;
    std::uint64_t built_generation = 0; // the comparison's tables_generation it was built for
    std::optional<view::BaseText> base; // the base's lines and tables, while the document shows them
    // While the pane and the panes move each other: their scroll notices are not followed.
    bool scrolling = false;
    bool follow_posted = false; // a WM_MERGED_FOLLOW is queued
    // A long document: the control holds a window of its lines around those in sight.
    bool windowed = false;
    // The run of typing the newest "Edit" step holds, while the next keystroke may
    // still join it: kept is the history's steps_kept() when the step was pushed
    // (another step since, and the run is over), end the character position after
    // the last keystroke, slot the first line of the slot typed into.
    struct TypingRun {
        std::uint64_t kept = 0;
        std::int64_t end = 0;
        std::int64_t slot = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<TypingRun> typing;
    // A keystroke later than this after the one before starts a step of its own.
    std::chrono::milliseconds typing_pause { 1000 };
};

} // namespace shell
