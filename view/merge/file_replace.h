// SPDX-License-Identifier: MIT
// Replacing a user's file whole: new content is written to a fresh file beside the
// target, flushed to disk, and renamed over the target only when complete, so the
// target's name always holds either its old content or all of the new one; a target
// no fresh file can stand in for is rewritten in place, its old content kept safe
// beside it until the new content is whole.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace view {

/// How a replacement ended. Every failure has been reported (see FailureReport) and
/// leaves the target and its backup as they were, with no new file left behind.
enum class ReplaceResult {
    Replaced, // the target holds the new content (and its old content is the backup)
    OpenFailed, // "Error opening file": no new file could be made beside the target, or
    // the target could not be opened to be rewritten in place
    BackupFailed, // "Unable to create a backup": the old content could not be kept
    WriteFailed, // the content could not be written, flushed or put in place
};

/// Writes the whole new content into stream; returns 0, the errno of a failed
/// write to stream (which replace_file reports as "Error writing file" with the
/// file's path), or -1 after reporting a failure of its own. May be called a second
/// time, on another stream, when a replacement has to start again in place.
using ContentWriter = std::function<int(std::FILE* stream)>;

/// Gives the backup path of a file (the file's own path in, its backup's out).
using BackupNamer = std::string (*)(const std::string& path);

/// One failure of a replacement, as its report receives it.
struct ReplaceFailure {
    std::string_view message; // what failed: "Error opening file", "Error writing file", ...
    const std::string& path; // the file concerned
    std::string_view reason; // the system's reason text
};

/// Receives each failure of a replacement. The empty one shows it in the error box
/// (show_alert): the message, then on a second line "PATH: REASON".
using FailureReport = std::function<void(const ReplaceFailure& failure)>;

/// Replaces the file target names with what write_content writes. A symbolic link
/// (a chain of them too) is followed: the file it points to is replaced, the links
/// stay. The file keeps its owner, group, mode and extended attributes (its ACL
/// among them); a new target gets the mode a plain create gives under the umask.
/// Where a fresh file cannot carry all of that, or the file has more than one hard
/// link, it is rewritten in place after a synced copy of its old content, which puts
/// the old content back if the rewrite fails. With backup_name, an existing
/// non-empty file first becomes its backup (backup_name of the file's own path, so
/// beside it). A target that is a device or a pipe is written in place, as no file
/// can stand in for it (a pipe that nothing reads from is refused at once); a
/// directory, or a chain of links that never ends, is "Error opening file".
/// SIGTERM, SIGINT and SIGHUP during the replacement leave no hidden file behind
/// (write_signals.h). Failures go to report (the error box when it is empty).
ReplaceResult replace_file(const std::string& target, BackupNamer backup_name, const ContentWriter& write_content,
    const FailureReport& report = {});

/// Shows a Write's failure box: message, then on a second line the path concerned
/// and the system's reason for error ("PATH: REASON").
void report_file_failure(std::string_view message, const std::string& path, int error);

/// Copies source from where it stands to its end into output. Returns 0, or the
/// errno of a failed read or write (ferror of source tells which), which it does
/// not report.
int copy_stream(std::FILE* source, std::FILE* output);

/// The file path names once every symbolic link at its end is followed (relative
/// links from the link's directory); the result may not exist yet. Nothing after
/// 40 links, which is a loop.
std::optional<std::string> follow_links(const std::string& path);

} // namespace view
