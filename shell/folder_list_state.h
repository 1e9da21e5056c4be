// SPDX-License-Identifier: MIT
// The part of the main window's state that shows a folder comparison: the folder
// list's rows as its scan finds them, where it stands, and its window.
// folder_list.h runs it.
#pragma once

#include "platform/types.h"
#include "view/folders/folder_comparison.h"
#include "view/folders/folder_scan.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shell {

/// What covers the main window's client area while a folder list exists.
enum class FolderView {
    List, // the list, over the panes
    Pair, // the panes with the pair opened from the list, the list hidden behind them
};

/// What a row tells beyond its state.
enum class RowMark {
    None,
    Written, // its pair was written from the panes
};

/// What the list has painted since it was made: a test seam.
struct ListPaintCounts {
    std::int64_t paints = 0; // paint messages
    std::int64_t rows = 0; // list rows drawn
};

/// Everything the folder list holds. Made by start_folder_comparison, owned by the
/// main window's state.
struct FolderListState {
    std::string left; // the left operand, absolute
    std::string right; // the right operand, absolute
    bool left_is_folder = false; // whether a row's left file lies below left (else it is left)
    bool right_is_folder = false; // likewise for right
    view::FolderOptions options; // exclusions and -w of every comparison, the refresh included
    std::vector<view::FolderRow> rows; // taken from the scan so far, in list order
    std::vector<RowMark> marks; // per row, None until its pair is written
    std::unique_ptr<view::FolderScan> scan; // running or done; reset when the list goes
    view::ScanProgress progress; // as of the last take
    std::vector<int> after_scan; // commands posted to the main window once the scan ends
    platform::HWND window = nullptr; // class FolderList; covers the main window's client area
    platform::HWND bar = nullptr; // its vertical bar, along the right edge
    std::int32_t top = 0; // first row shown below the status row, 0-based
    std::int32_t selected = -1; // the row the keys act on; -1 before any
    std::int32_t open_row = -1; // the row whose pair the panes show, -1 when none has been opened
    std::string notice; // why row notice_row did not open, for the caption; empty once another row is selected
    std::int32_t notice_row = -1;
    FolderView shown = FolderView::List; // the list, or the pair opened from it
    std::int32_t row_height = 0; // pixels, from the font
    std::int32_t client_width = 0; // pixels
    std::int32_t client_height = 0; // pixels
    std::chrono::steady_clock::time_point last_click; // of the last left click, for double clicks
    std::int32_t last_click_row = -1; // the row it hit
    std::vector<platform::HBRUSH> brushes; // one per RowState, in enum order, made with the window
    ListPaintCounts paint_counts; // what the list has painted
};

} // namespace shell
