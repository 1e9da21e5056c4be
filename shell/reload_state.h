// SPDX-License-Identifier: MIT
// The part of the main window's state that follows the loaded files on disk: the
// watch on each, whether it changed since it was read, and the top row a Reload
// keeps for the comparison it makes. reload_command.h changes it.
#pragma once

#include "platform/file_watch.h"
#include "view/comparison/file_record.h"

#include <optional>
#include <string>
#include <utility>

namespace shell {

/// Owns one platform watch (UnwatchFile when it goes or is replaced).
class WatchHandle {
public:
    WatchHandle() = default;
    explicit WatchHandle(platform::HWATCH watch)
        : m_watch(watch)
    {
    }
    ~WatchHandle() { platform::UnwatchFile(m_watch); }
    WatchHandle(WatchHandle&& other) noexcept
        : m_watch(std::exchange(other.m_watch, nullptr))
    {
    }
    WatchHandle& operator=(WatchHandle&& other) noexcept
    {
        std::swap(m_watch, other.m_watch);
        return *this;
    }
    explicit operator bool() const { return m_watch != nullptr; }

private:
    platform::HWATCH m_watch = nullptr;
};

struct ReloadState {
    // File 1's and File 2's watch, on the path each was loaded from.
    WatchHandle watches[2];
    std::string watched[2]; // the path of each watch; empty for none
    // Whether the file changed on disk since its load started: the caption's notice
    // ("File 2 changed on disk - Ctrl+R: reload"), shown once no Diff or load runs.
    bool changed[2] = { false, false };
    // changed as it was when the running Reload started: a Reload that installs
    // nothing leaves the files shown as stale as before.
    bool changed_before[2] = { false, false };
    // The top row before a Reload, put back (as far as the new rows reach) once its
    // Diff has ended; none when no Reload waits for its Diff.
    std::optional<view::LineNumber> top_row;
};

} // namespace shell
