// SPDX-License-Identifier: MIT
// Test helpers for tests that touch the disk: a per-test temporary directory that
// removes itself, and whole-file writes and reads.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <stdlib.h>
#include <sys/types.h>

/// Makes a fresh directory named prefix followed by six random characters under the
/// system's temporary directory (TMPDIR when set, else /tmp). Returns its path, or an
/// empty path when it cannot be made.
inline std::filesystem::path make_temporary_directory(const std::string& prefix)
{
    std::error_code failed;
    std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed)
        return {};
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

/// A fresh directory under the system's temporary directory, removed with its contents.
class ScopedTempDir {
public:
    ScopedTempDir()
        : m_path(make_temporary_directory("duoscan-test-"))
    {
        if (m_path.empty())
            std::abort();
    }
    ~ScopedTempDir()
    {
        std::error_code ignored;
        // Give back permissions a test took away, so that everything can be removed.
        std::filesystem::permissions(
            m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// The path of name inside the directory, as a string.
    std::string at(const std::string& name) const { return (m_path / name).string(); }
    /// Writes content to name inside the directory (see write_file) and returns its path.
    std::string write(const std::string& name, std::string_view content) const;

private:
    std::filesystem::path m_path;
};

/// Writes content to path, making the directories above it first.
inline void write_file(const std::string& path, std::string_view content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ScopedTempDir::write(const std::string& name, std::string_view content) const
{
    std::string path = at(name);
    write_file(path, content);
    return path;
}

/// The whole content of path, or nullopt when it does not exist.
inline std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// User and group that tests take on for permission checks when they run as root,
/// who may read everything.
inline constexpr uid_t UNPRIVILEGED_ID = 65534;

/// Opens the test's directory root to every user, so that a run without privileges
/// can reach the files in it.
inline void open_up_for_unprivileged(const std::filesystem::path& root)
{
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::all, ignored);
}
