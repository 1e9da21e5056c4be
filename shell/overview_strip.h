// SPDX-License-Identifier: MIT
// The overview strip (class DiffOverview) beside the shared bar: every difference
// of the comparison as a mark at its place in the whole of both files, File 1's
// side in the strip's left half and File 2's in its right, in the panes' colours,
// with the rows both panes show framed. A click or a drag in it moves both panes
// there, as the shared bar does.
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "view/comparison/file_record.h"

#include <cstdint>

namespace shell {

/// The display rows of the panes (with tables both have the same; before a Diff
/// the longer file's lines); 0 with no file.
view::LineNumber overview_rows(const MainWindowState& state);

/// The rows the strip's height stands for: the display rows, or the rows the panes
/// show when those are more, so that a short pair's marks stand beside its rows.
view::LineNumber overview_scale(const MainWindowState& state);

/// The top row a click at pixel row y of a strip of height pixels moves both panes
/// to: the row there stands in the middle of the panes, clamped between row 0 and
/// the top row that shows the last row at the panes' foot (the shared bar's to the
/// bottom).
view::LineNumber overview_click_target(const MainWindowState& state, std::int32_t y, std::int32_t height);

/// The strip's procedure. It is created with its main window's MainWindowState* as
/// its creation data.
platform::LRESULT OVERVIEWPROC(
    platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

} // namespace shell
