// SPDX-License-Identifier: MIT
// The signals that end a program (SIGTERM, SIGINT, SIGHUP) during a file
// replacement: the hidden names the replacement made are tidied away first, by
// what the stage it has reached allows, and the signal then takes its course.
#pragma once

#include <string>

namespace view {

/// Where a replacement stands, for a signal that comes now.
enum class ReplaceStage {
    Writing, // the target holds its old content: the new file and the second name
    // of the old content are removed
    Renaming, // the new file is being renamed over the target: if it is still there,
    // it and the second name are removed; else the second name becomes the backup
    Replaced, // the target holds the new content: the second name becomes the backup
    InPlace, // the target itself is being rewritten: the signal waits until the
    // target is whole again (new content or old) and is then taken
};

/// While it lives, SIGTERM, SIGINT and SIGHUP (those the program does not ignore)
/// first tidy the names recorded in it, as its stage says, then end the program as
/// they would have without it. One at a time in a process: the handler can only
/// reach names kept in fixed storage, and only one replacement runs at a time.
class WriteSignalGuard {
public:
    WriteSignalGuard();
    /// Gives the signals back their own handling; a signal that waited for an
    /// in-place rewrite is taken then.
    ~WriteSignalGuard();
    WriteSignalGuard(const WriteSignalGuard&) = delete;
    WriteSignalGuard& operator=(const WriteSignalGuard&) = delete;

    /// Moves to stage; leaving InPlace takes a signal that waited for it.
    void set_stage(ReplaceStage stage);
    /// Records the new file's hidden name, removed on a signal before the rename
    /// over the target; empty forgets it. A name too long for any system call is not
    /// recorded.
    void record_new_file(const std::string& path);
    /// Records the second name of the old content and the backup it becomes once
    /// the target holds the new content (none: empty); empty path forgets both.
    void record_old_content(const std::string& path, const std::string& backup);
};

} // namespace view
