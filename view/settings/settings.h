// SPDX-License-Identifier: MIT
// The remembered settings as one plain record: the options, the main window's last
// geometry, the last folder of each file dialog, the recent pairs, and the lines of
// the settings file that this program does not know. The shell fills and reads it;
// settings_file.h reads and writes it. Nothing here touches the disk or a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace view {

/// The options of the Options menu; the defaults are the options at start.
struct RememberedOptions {
    bool line_numbers = false; // Line numbers
    bool compress_spaces = false; // Compress spaces
    bool line_changes = true; // Changes in lines
    bool keep_line_ends = true; // Keep line ends
    bool compare_on_open = true; // Compare on open
    bool operator==(const RememberedOptions&) const = default;
};

/// A rectangle on the screens in the window system's pixels (device-independent:
/// what CreateWindow and GetWindowRect take and give). Screen coordinates, which may
/// be negative on a screen left of or above the primary one.
struct WindowRect {
    std::int32_t x = 0; // left edge
    std::int32_t y = 0; // top edge
    std::int32_t width = 0; // > 0 for a window
    std::int32_t height = 0; // > 0 for a window
    bool operator==(const WindowRect&) const = default;
};

/// The main window as it was when last seen.
struct WindowGeometry {
    WindowRect normal; // its frame when neither maximised nor minimised (GetWindowRect's)
    bool maximized = false; // whether it filled its screen
    bool operator==(const WindowGeometry&) const = default;
};

/// The folder each file dialog was in when a file was last chosen with it: an
/// absolute path, or empty for none (the dialog starts where it always did).
struct DialogFolders {
    std::string file1; // File 1's dialog
    std::string file2; // File 2's dialog
    std::string write; // Write's dialog
    bool operator==(const DialogFolders&) const = default;
};

/// What a recent pair compared.
enum class PairKind {
    Files, // two files, shown in the panes
    Folders, // two folders, shown as a folder list
};

/// One entry of File's Recent pairs: what was opened as File 1 and File 2.
struct RecentPair {
    std::string left; // File 1 (or the left folder): an absolute path, not empty
    std::string right; // File 2 (or the right folder): an absolute path, not empty
    PairKind kind = PairKind::Files;
    bool operator==(const RecentPair&) const = default;
};

/// The most recent pairs kept.
inline constexpr std::size_t MAX_RECENT_PAIRS = 10;

/// A line of the settings file whose key this program does not know (a newer one's
/// setting), kept so that it is written back as it was read.
struct UnknownSetting {
    std::string key; // as in the file
    std::string value; // as in the file, escapes and all
    bool operator==(const UnknownSetting&) const = default;
};

/// Everything the program remembers from one run to the next. A default-made record
/// is what a program without a settings file starts with.
struct Settings {
    RememberedOptions options;
    std::optional<WindowGeometry> window; // none: the window opens where it always did
    DialogFolders folders;
    std::vector<RecentPair> recent_pairs; // newest first, at most MAX_RECENT_PAIRS, no two equal
    std::vector<UnknownSetting> unknown; // in the order read; written after the known keys
    bool operator==(const Settings&) const = default;
};

/// Puts pair at the front of recent (newest first), dropping an equal pair further
/// down and the oldest beyond MAX_RECENT_PAIRS. Paths are compared byte for byte, so
/// callers give them as they opened them (absolute, as the dialogs give them).
void add_recent_pair(std::vector<RecentPair>& recent, RecentPair pair);

} // namespace view
