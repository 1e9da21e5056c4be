// SPDX-License-Identifier: MIT
// The settings file: where it lives (the user's configuration folder), its plain
// text form (one "key = value" a line, rules at the top of settings_file.cpp), and
// reading and writing it. Reading never fails a start: what cannot be read keeps
// its default and one line on standard error says so; a failed write is one line
// on standard error too, never an error box.
#pragma once

#include "view/settings/settings.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace view {

/// The largest settings file read; a larger one is damaged (its defaults stand).
inline constexpr std::size_t MAX_SETTINGS_BYTES = 1 << 20;

/// The settings file's path: $XDG_CONFIG_HOME/duoscan/settings when XDG_CONFIG_HOME
/// is an absolute path (a relative or empty one is ignored, as the XDG base
/// directory rules say), else ~/.config/duoscan/settings, the home folder from HOME
/// when it is absolute, else from the password database. Empty when no home folder
/// is known.
std::string settings_path();

/// What the text of a settings file gave.
struct SettingsParse {
    Settings settings; // what could be read, the defaults for the rest
    std::string first_fault; // the first line that could not be read ("line 3: ..."); empty for none
    int faults = 0; // how many faults were found, the first among them
};

/// Reads settings from the text of a settings file. Never fails: a line that cannot
/// be read is left out (its setting keeps its default) and counted as a fault.
SettingsParse parse_settings(std::string_view text);

/// The text of a settings file that holds settings: the known keys, then the
/// unknown ones as they were read. parse_settings of it gives settings back.
std::string format_settings(const Settings& settings);

/// The option whose key is key ("options.NAME"): a field of RememberedOptions, or an
/// option this record does not know, kept among the unknown settings (a newer
/// program's, or one the shell remembers by its key alone). None when the unknown
/// one is not given or its value is not on or off.
std::optional<bool> option_value(const Settings& settings, std::string_view key);

/// Sets the option whose key is key: RememberedOptions' field, else the unknown
/// setting of that key, added after the others when there is none yet.
void set_option_value(Settings& settings, std::string_view key, bool on);

/// Reads the settings file at path. A missing file (or an empty path) gives the
/// defaults without a word; a damaged one (lines or values that cannot be read,
/// binary bytes, a folder or anything but a regular file in its place, a file that
/// cannot be read or is larger than MAX_SETTINGS_BYTES) gives what could be read and
/// the defaults for the rest, and one line on report that names the file and the
/// first fault.
Settings load_settings(const std::string& path, std::FILE* report = stderr);

/// Writes settings to path whole and atomically (replace_file, no backup): the file
/// holds either its old content or all of the new one. Missing folders above it are
/// made, private to the user (0700). A symbolic link at path is followed. Returns
/// false after one line on report saying why nothing was written.
bool save_settings(const std::string& path, const Settings& settings, std::FILE* report = stderr);

} // namespace view
