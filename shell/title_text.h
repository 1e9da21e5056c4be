// SPDX-License-Identifier: MIT
// What a title strip says: its file's path, tidy, and when Write has a fixed target
// (a merge handed to us, a pair opened from a folder list), which file Write writes.
// When the strip is too narrow, folders are cut from the middle of the path, so the
// file's name and the folders nearest it stay in sight. Pure functions: the strip
// measures the text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace shell {

/// Stands where folders were cut from a path.
inline constexpr std::string_view CUT_FOLDERS = "...";

/// Put after File 2's path, before the target's, when Write writes a fixed target:
/// "/tmp/b_REMOTE.c   Write -> /repo/b.c".
inline constexpr std::string_view WRITE_TARGET_MARK = "   Write -> ";

/// path without the steps that name nothing: "/./" is "/", a run of "/" is one, a
/// final "/." or "/" goes (a lone "/" stays). ".." and symbolic links are kept as
/// they are: "a/link/../b" is not "a/b" when link is a symbolic link, and the title
/// shows the path the file was opened by.
std::string tidy_path(std::string_view path);

/// The longest of path, then path with more and more folders cut from its middle
/// ("/home/u/.../src/main.c"), then "..." and the file's name, for which fits
/// holds; the file's name alone when nothing fits.
std::string fit_path(std::string_view path, const std::function<bool(const std::string&)>& fits);

/// A title strip's text: path tidy, and target's when not empty after
/// WRITE_TARGET_MARK, fitted as fit_path does (the file's folders are cut first,
/// then the target's).
std::string title_text(
    std::string_view path, std::string_view target, const std::function<bool(const std::string&)>& fits);

} // namespace shell
