// SPDX-License-Identifier: MIT
// Shared helpers of the fuzz targets: a private scratch directory, whole-file reads
// and writes, a recorder for the error box, and the report that turns a broken
// property into a crash libFuzzer keeps (the input is saved as a crash file).
#pragma once

#include "engine/alert.h"

#include "temp_dir.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/stat.h>
#include <unistd.h>

// Whether a sanitizer runtime is linked in (gcc and clang say it differently).
#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_WITH_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_WITH_SANITIZERS 1
#endif
#endif
#ifndef FUZZ_WITH_SANITIZERS
#define FUZZ_WITH_SANITIZERS 0
#endif

namespace fuzz {

/// Prints "property broken: ..." with the formatted details and aborts, so that
/// libFuzzer reports a fault and keeps the input.
[[noreturn]] inline void property_broken(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void property_broken(const char* format, ...)
{
    std::fputs("property broken: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

/// Escapes bytes for a one-line report (at most limit bytes shown).
inline std::string printable(std::string_view bytes, std::size_t limit = 200)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (bytes.size() > limit)
        out += "...";
    return out;
}

/// A private directory made once per process under TMPDIR (else /tmp) and removed,
/// with whatever it holds at top level, when the process ends normally.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        m_path = make_temporary_directory("duoscan-fuzz-").string();
        if (m_path.empty()) {
            std::perror("mkdtemp");
            std::abort();
        }
    }
    ~ScratchDirectory() { remove_tree(m_path); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

    /// Removes path and, when it is a directory, everything below it.
    static void remove_tree(const std::string& path)
    {
        struct stat status { };
        if (lstat(path.c_str(), &status) != 0)
            return;
        if (S_ISDIR(status.st_mode)) {
            for (auto& name : entries(path))
                remove_tree(path + "/" + name);
            rmdir(path.c_str());
            return;
        }
        unlink(path.c_str());
    }

    /// Names in directory path, without "." and "..", in no particular order.
    static std::vector<std::string> entries(const std::string& path)
    {
        std::vector<std::string> names;
        DIR* directory = opendir(path.c_str());
        if (!directory)
            return names;
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
        return names;
    }

private:
    std::string m_path;
};

/// Writes bytes to path, creating or truncating it; aborts when the scratch area fails.
inline void write_file(const std::string& path, std::string_view bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

/// The whole content of path, or nothing when it cannot be opened.
inline bool read_file(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    std::fclose(file);
    return true;
}

inline bool file_exists(const std::string& path)
{
    struct stat status { };
    return lstat(path.c_str(), &status) == 0;
}

/// While it lives, standard error goes to /dev/null: the engine reports every failed
/// system call there, which would flood the fuzzer's log. Sanitizer reports keep
/// going to the real standard error.
class QuietStandardError {
public:
    QuietStandardError()
    {
        static int real_error = [] {
            int saved = dup(2);
#if FUZZ_WITH_SANITIZERS
            __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(saved)));
#endif
            return saved;
        }();
        static int null_device = open("/dev/null", O_WRONLY);
        m_real = real_error;
        std::fflush(stderr);
        dup2(null_device, 2);
    }
    ~QuietStandardError()
    {
        std::fflush(stderr);
        dup2(m_real, 2);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_real;
};

/// Records the error box's texts instead of showing them; installed for the whole
/// process by the targets (the default sink would flood standard error).
class AlertLog {
public:
    AlertLog()
    {
        set_alert_sink([this](std::string_view text, int) { m_texts.emplace_back(text); });
    }
    const std::vector<std::string>& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }
    std::size_t count(std::string_view text) const
    {
        std::size_t n = 0;
        for (auto& t : m_texts)
            n += (t == text);
        return n;
    }
    std::string joined() const
    {
        std::string all;
        for (auto& t : m_texts)
            all += "[" + printable(t) + "]";
        return all;
    }

private:
    std::vector<std::string> m_texts;
};

/// The target's scratch directory, made at first use and removed at exit.
inline ScratchDirectory& scratch()
{
    static ScratchDirectory directory;
    return directory;
}

/// The target's record of error-box texts, installed at first use.
inline AlertLog& alerts()
{
    static AlertLog log;
    return log;
}

/// Splits input at its first newline (header, rest) and the rest at its first
/// 0x1E byte into two parts: the layout the targets read their cases from. A missing
/// separator leaves the parts after it empty.
struct SplitInput {
    std::string_view header;
    std::string_view body; // everything after the header line
    std::string_view first; // body before the first 0x1E
    std::string_view second; // body after it
};

inline SplitInput split_input(std::string_view input)
{
    SplitInput parts;
    std::size_t header_end = input.find('\n');
    parts.header = input.substr(0, header_end);
    parts.body = header_end == std::string_view::npos ? std::string_view {} : input.substr(header_end + 1);
    std::size_t split = parts.body.find('\x1e');
    parts.first = parts.body.substr(0, split);
    parts.second = split == std::string_view::npos ? std::string_view {} : parts.body.substr(split + 1);
    return parts;
}

} // namespace fuzz
