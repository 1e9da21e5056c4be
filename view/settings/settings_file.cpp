// SPDX-License-Identifier: MIT
// The settings file's text and its place on disk. The file is meant to be read and
// edited by a person; the program rewrites it whole. Its rules:
//  (1) One setting a line, "KEY = VALUE". Lines end with LF (a CR before it is
//      dropped); blanks (spaces and tabs) around the key and the value are dropped.
//      Blank lines and lines whose first non-blank is '#' are comments. A key is
//      made of letters, digits, '.', '_' and '-'.
//  (2) The keys:
//        options.line_numbers, options.compress_spaces, options.line_changes,
//        options.keep_line_ends, options.compare_on_open
//                                    on or off (1, 0, true and false are read too)
//        window.x, window.y          the frame's left and top edge, pixels, may be < 0
//        window.width, window.height the frame's size, pixels, >= 1
//        window.maximized            on or off; off when not given
//        folder.file1, folder.file2, folder.write   the file dialogs' last folders
//        recent.N.left, recent.N.right              a recent pair's two paths
//        recent.N.kind               files or folders; files when not given
//      The window's four numbers come all together or not at all. Recent pairs
//      are listed newest first by N (1, 2, ...); the first MAX_RECENT_PAIRS
//      different ones are kept.
//  (3) A path value is its bytes, except that "\\" stands for a backslash and
//      "\xHH" for the byte of hexadecimal value HH; it must be absolute and hold no
//      zero byte. The program writes as "\xHH" every byte that is a control
//      character, DEL, not part of valid UTF-8, or a blank at either end of the
//      path, so that any path reads back byte for byte.
//  (4) A line holds no control character but tab.
//  (5) A key given twice takes its last value. A key this program does not know is
//      kept with its value as written, and written back after the known keys.
//  (6) A line that breaks (1) to (4) is left out: its setting keeps its default,
//      and it counts as a fault. Comments and faulty lines are not written back.
#include "view/settings/settings_file.h"

#include "view/merge/file_replace.h"
#include "view/text/text_columns.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace view {

namespace {

// The options with their keys, in the order they are written.
struct OptionKey {
    const char* key;
    bool RememberedOptions::*field;
};
constexpr OptionKey option_keys[] = {
    { "options.line_numbers", &RememberedOptions::line_numbers },
    { "options.compress_spaces", &RememberedOptions::compress_spaces },
    { "options.line_changes", &RememberedOptions::line_changes },
    { "options.keep_line_ends", &RememberedOptions::keep_line_ends },
    { "options.compare_on_open", &RememberedOptions::compare_on_open },
};

// The file dialogs' folders with their keys.
struct FolderKey {
    const char* key;
    std::string DialogFolders::*field;
};
constexpr FolderKey folder_keys[] = {
    { "folder.file1", &DialogFolders::file1 },
    { "folder.file2", &DialogFolders::file2 },
    { "folder.write", &DialogFolders::write },
};

// The window's numbers with their keys and ranges.
enum WindowNumber { WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_NUMBERS };
struct WindowKey {
    const char* key;
    std::int32_t WindowRect::*field;
    std::int32_t smallest;
};
// Far beyond any screen, and small enough that x + width never overflows.
constexpr std::int32_t WINDOW_LIMIT = 1000000;
constexpr WindowKey window_keys[WINDOW_NUMBERS] = {
    { "window.x", &WindowRect::x, -WINDOW_LIMIT },
    { "window.y", &WindowRect::y, -WINDOW_LIMIT },
    { "window.width", &WindowRect::width, 1 },
    { "window.height", &WindowRect::height, 1 },
};
constexpr char WINDOW_MAXIMIZED[] = "window.maximized";

constexpr std::string_view RECENT_PREFIX = "recent.";

constexpr char HEADER[] = "# Duoscan's settings, rewritten whole by the program: one \"key = value\" a line.\n"
                          "# Keys it does not know are kept; comments and lines it cannot read are not.\n"
                          "# In a path, \\\\ stands for a backslash and \\xHH for the byte HH (hexadecimal).\n";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool is_key_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

bool is_key(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key) {
        if (!is_key_char(c))
            return false;
    }
    return true;
}

// (4): a control character but tab.
bool holds_control(std::string_view text)
{
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return true;
    }
    return false;
}

char hex_digit(unsigned value)
{
    return "0123456789abcdef"[value & 0xF];
}

// (3): the path as a value, every byte that would not read back as itself escaped.
std::string escaped(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t at = 0; at < path.size();) {
        auto byte = static_cast<unsigned char>(path[at]);
        bool blank_at_end = is_blank(path[at]) && (at == 0 || at + 1 == path.size());
        if (byte >= 0x80) {
            DecodedChar decoded = decode_char(path, static_cast<ByteCount>(at));
            if (decoded.code_point != INVALID_BYTE) {
                out.append(path.substr(at, static_cast<std::size_t>(decoded.length)));
                at += static_cast<std::size_t>(decoded.length);
                continue;
            }
        }
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F || blank_at_end) {
            out += "\\x";
            out += hex_digit(byte >> 4);
            out += hex_digit(byte);
        } else {
            out += path[at];
        }
        ++at;
    }
    return out;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value as a fault shows it: escaped like a path and cut to a readable length.
std::string shown(std::string_view value)
{
    constexpr std::size_t longest = 60;
    std::string text = escaped(value);
    if (text.size() > longest)
        text = text.substr(0, longest) + "...";
    return "\"" + text + "\"";
}

std::optional<bool> switch_value(std::string_view value)
{
    if (value == "on" || value == "1" || value == "true")
        return true;
    if (value == "off" || value == "0" || value == "false")
        return false;
    return std::nullopt;
}

std::optional<std::int64_t> whole_number(std::string_view value)
{
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return number;
}

// A recent pair while its lines are read: each part as found (an empty path where
// its line was faulty).
struct PairLines {
    std::optional<std::string> left;
    std::optional<std::string> right;
    PairKind kind = PairKind::Files;
};

// Reads the lines of one settings text into a record (rules at the top).
class SettingsReader {
public:
    void read_line(std::size_t number, std::string_view line)
    {
        m_number = number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            return;
        if (holds_control(line))
            return fault("holds a control character");
        auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return fault("is not a \"key = value\" line");
        std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        if (!is_key(key))
            return fault(shown(key) + " is not a key (letters, digits, '.', '_' and '-')");
        read_setting(key, value);
    }

    SettingsParse finish()
    {
        m_number = 0;
        finish_window();
        finish_recent_pairs();
        return std::move(m_result);
    }

private:
    void fault(const std::string& what)
    {
        if (m_result.faults++ == 0)
            m_result.first_fault = m_number ? "line " + std::to_string(m_number) + ": " + what : what;
    }

    void read_setting(std::string_view key, std::string_view value)
    {
        for (const OptionKey& option : option_keys) {
            if (key == option.key)
                return read_switch(key, value, m_result.settings.options.*option.field);
        }
        for (int i = 0; i < WINDOW_NUMBERS; ++i) {
            if (key == window_keys[i].key)
                return read_window_number(i, value);
        }
        if (key == WINDOW_MAXIMIZED) {
            m_window_given = true;
            return read_switch(key, value, m_maximized);
        }
        for (const FolderKey& folder : folder_keys) {
            if (key != folder.key)
                continue;
            // An empty folder is none.
            if (value.empty()) {
                m_result.settings.folders.*folder.field = {};
                return;
            }
            if (auto path = read_path(key, value))
                m_result.settings.folders.*folder.field = std::move(*path);
            return;
        }
        if (read_recent_part(key, value))
            return;
        m_result.settings.unknown.push_back({ std::string(key), std::string(value) });
    }

    void read_switch(std::string_view key, std::string_view value, bool& target)
    {
        auto on = switch_value(value);
        if (!on)
            return fault(std::string(key) + " is " + shown(value) + ", not on or off");
        target = *on;
    }

    void read_window_number(int index, std::string_view value)
    {
        const WindowKey& window = window_keys[index];
        m_window_given = true;
        auto number = whole_number(value);
        if (!number || *number < window.smallest || *number > WINDOW_LIMIT)
            return fault(std::string(window.key) + " is " + shown(value) + ", not a whole number from "
                + std::to_string(window.smallest) + " to " + std::to_string(WINDOW_LIMIT));
        m_window[index] = static_cast<std::int32_t>(*number);
    }

    // (3): the path a value stands for; none after a fault.
    std::optional<std::string> read_path(std::string_view key, std::string_view value)
    {
        std::string path;
        path.reserve(value.size());
        for (std::size_t at = 0; at < value.size(); ++at) {
            if (value[at] != '\\') {
                path += value[at];
                continue;
            }
            if (at + 1 < value.size() && value[at + 1] == '\\') {
                path += '\\';
                ++at;
                continue;
            }
            int high = at + 3 < value.size() && value[at + 1] == 'x' ? hex_value(value[at + 2]) : -1;
            int low = high >= 0 ? hex_value(value[at + 3]) : -1;
            if (low < 0) {
                fault(std::string(key) + " has " + shown(value.substr(at, 4)) + ", which is neither \\\\ nor \\xHH");
                return std::nullopt;
            }
            path += static_cast<char>(high * 16 + low);
            at += 3;
        }
        if (path.find('\0') != std::string::npos) {
            fault(std::string(key) + " holds a zero byte, which no path can");
            return std::nullopt;
        }
        if (path.empty() || path.front() != '/') {
            fault(std::string(key) + " is " + shown(value) + ", not an absolute path");
            return std::nullopt;
        }
        return path;
    }

    // recent.N.left, recent.N.right and recent.N.kind; false for any other key.
    bool read_recent_part(std::string_view key, std::string_view value)
    {
        if (!key.starts_with(RECENT_PREFIX))
            return false;
        std::string_view rest = key.substr(RECENT_PREFIX.size());
        auto dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot > 9)
            return false;
        std::uint32_t index = 0;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, index);
        if (error != std::errc() || end != rest.data() + dot)
            return false;
        std::string_view part = rest.substr(dot + 1);
        if (part != "left" && part != "right" && part != "kind")
            return false;
        PairLines& pair = m_recent[index];
        if (part == "kind") {
            if (value == "files" || value == "folders")
                pair.kind = value == "files" ? PairKind::Files : PairKind::Folders;
            else
                fault(std::string(key) + " is " + shown(value) + ", not files or folders");
            return true;
        }
        std::optional<std::string>& path = part == "left" ? pair.left : pair.right;
        // A faulty path drops the pair; a later good line for it brings it back.
        path = read_path(key, value);
        if (!path)
            path = std::string();
        return true;
    }

    void finish_window()
    {
        bool complete = true;
        for (const auto& number : m_window)
            complete = complete && number.has_value();
        if (!complete) {
            if (m_window_given)
                fault("window.x, window.y, window.width and window.height are not all given, so the window's last "
                      "place is not used");
            return;
        }
        WindowGeometry geometry;
        for (int i = 0; i < WINDOW_NUMBERS; ++i)
            geometry.normal.*window_keys[i].field = *m_window[i];
        geometry.maximized = m_maximized;
        m_result.settings.window = geometry;
    }

    void finish_recent_pairs()
    {
        std::vector<RecentPair>& recent = m_result.settings.recent_pairs;
        for (auto& [index, lines] : m_recent) {
            std::string name = std::string(RECENT_PREFIX) + std::to_string(index);
            if (!lines.left || !lines.right) {
                fault(name + (lines.left ? ".right" : ".left") + " is missing, so that pair is left out");
                continue;
            }
            if (lines.left->empty() || lines.right->empty())
                continue; // its faulty path was counted where it stood
            RecentPair pair { std::move(*lines.left), std::move(*lines.right), lines.kind };
            if (recent.size() < MAX_RECENT_PAIRS && std::find(recent.begin(), recent.end(), pair) == recent.end())
                recent.push_back(std::move(pair));
        }
    }

    SettingsParse m_result;
    std::size_t m_number = 0; // 1-based number of the line being read; 0 past the last
    std::optional<std::int32_t> m_window[WINDOW_NUMBERS]; // the window's numbers read
    bool m_maximized = false;
    bool m_window_given = false; // whether any window key was seen, good or faulty
    std::map<std::uint32_t, PairLines> m_recent; // by N, so newest first
};

void put_line(std::string& text, std::string_view key, std::string_view value)
{
    text.append(key);
    text += " = ";
    text.append(value);
    text += '\n';
}

const char* on_off(bool on)
{
    return on ? "on" : "off";
}

// The home folder: HOME when it is absolute, else the password database's.
std::string home_folder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry { };
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir
        || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

std::string joined(std::string folder, std::string_view name)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder != "/")
        folder += '/';
    return folder.append(name);
}

// The one line a fault of the file at path gets.
void report_read_fault(std::FILE* report, const std::string& path, const std::string& fault, int more)
{
    std::string line = "duoscan: settings file " + escaped(path) + ": " + fault;
    if (more > 0)
        line += " (and " + std::to_string(more) + (more == 1 ? " more fault)" : " more faults)");
    line += "; the defaults are used for what could not be read\n";
    std::fputs(line.c_str(), report);
    std::fflush(report);
}

void report_write_failure(std::FILE* report, const std::string& path, const std::string& why)
{
    std::string line = "duoscan: settings file " + escaped(path) + " not written: " + why + "\n";
    std::fputs(line.c_str(), report);
    std::fflush(report);
}

// Makes every missing folder above path, private to the user. An empty string, or
// the reason the first one that could not be made gives.
std::string make_folders_above(const std::string& path)
{
    for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        struct stat status { };
        if (::stat(folder.c_str(), &status) == 0 || errno != ENOENT)
            continue; // what is there, or why it cannot be reached, the write will tell
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make the folder " + escaped(folder) + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace

std::string settings_path()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return joined(config, "duoscan/settings");
    std::string home = home_folder();
    if (home.empty())
        return {};
    return joined(home, ".config/duoscan/settings");
}

SettingsParse parse_settings(std::string_view text)
{
    SettingsReader reader;
    std::size_t number = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        reader.read_line(++number, text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return reader.finish();
}

std::string format_settings(const Settings& settings)
{
    std::string text = HEADER;
    for (const OptionKey& option : option_keys)
        put_line(text, option.key, on_off(settings.options.*option.field));
    if (settings.window) {
        for (const WindowKey& window : window_keys)
            put_line(text, window.key, std::to_string(settings.window->normal.*window.field));
        put_line(text, WINDOW_MAXIMIZED, on_off(settings.window->maximized));
    }
    for (const FolderKey& folder : folder_keys) {
        const std::string& path = settings.folders.*folder.field;
        if (!path.empty())
            put_line(text, folder.key, escaped(path));
    }
    std::size_t number = 0;
    for (const RecentPair& pair : settings.recent_pairs) {
        std::string name = std::string(RECENT_PREFIX) + std::to_string(++number);
        put_line(text, name + ".left", escaped(pair.left));
        put_line(text, name + ".right", escaped(pair.right));
        put_line(text, name + ".kind", pair.kind == PairKind::Files ? "files" : "folders");
    }
    // Only what was read is here; anything else would not read back the same.
    for (const UnknownSetting& setting : settings.unknown) {
        if (is_key(setting.key) && !holds_control(setting.value) && trimmed(setting.value) == setting.value)
            put_line(text, setting.key, setting.value);
    }
    return text;
}

std::optional<bool> option_value(const Settings& settings, std::string_view key)
{
    for (const OptionKey& option : option_keys) {
        if (key == option.key)
            return settings.options.*option.field;
    }
    // The last of a key given twice, as (5) says.
    for (auto it = settings.unknown.rbegin(); it != settings.unknown.rend(); ++it) {
        if (it->key == key)
            return switch_value(it->value);
    }
    return std::nullopt;
}

void set_option_value(Settings& settings, std::string_view key, bool on)
{
    for (const OptionKey& option : option_keys) {
        if (key == option.key) {
            settings.options.*option.field = on;
            return;
        }
    }
    // In its place, once: the file keeps its order.
    std::vector<UnknownSetting>& unknown = settings.unknown;
    auto is_it = [key](const UnknownSetting& setting) { return setting.key == key; };
    auto first = std::find_if(unknown.begin(), unknown.end(), is_it);
    if (first == unknown.end()) {
        unknown.push_back({ std::string(key), on_off(on) });
        return;
    }
    first->value = on_off(on);
    unknown.erase(std::remove_if(first + 1, unknown.end(), is_it), unknown.end());
}

Settings load_settings(const std::string& path, std::FILE* report)
{
    if (path.empty())
        return {};
    // Without waiting: a pipe in the file's place must not hold up the start.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno != ENOENT)
            report_read_fault(report, path, std::strerror(errno), 0);
        return {};
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };
    struct stat status { };
    if (::fstat(descriptor, &status) != 0) {
        report_read_fault(report, path, std::strerror(errno), 0);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        report_read_fault(report, path, S_ISDIR(status.st_mode) ? "is a folder" : "is not a regular file", 0);
        return {};
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            report_read_fault(report, path, std::strerror(errno), 0);
            return {};
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > MAX_SETTINGS_BYTES) {
            report_read_fault(report, path, "is larger than " + std::to_string(MAX_SETTINGS_BYTES) + " bytes", 0);
            return {};
        }
    }
    SettingsParse parse = parse_settings(text);
    if (parse.faults > 0)
        report_read_fault(report, path, parse.first_fault, parse.faults - 1);
    return std::move(parse.settings);
}

bool save_settings(const std::string& path, const Settings& settings, std::FILE* report)
{
    if (path.empty()) {
        std::fputs("duoscan: settings not written: no home folder is known (HOME is not set)\n", report);
        std::fflush(report);
        return false;
    }
    if (std::string why = make_folders_above(path); !why.empty()) {
        report_write_failure(report, path, why);
        return false;
    }
    std::string text = format_settings(settings);
    std::optional<std::string> first_failure;
    auto note = [&](const ReplaceFailure& failure) {
        if (!first_failure)
            first_failure
                = (failure.path == path ? std::string() : escaped(failure.path) + ": ") + std::string(failure.reason);
    };
    auto write = [&text](std::FILE* stream) {
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stream) == text.size())
            return 0;
        return errno != 0 ? errno : EIO;
    };
    if (replace_file(path, nullptr, write, note) == ReplaceResult::Replaced)
        return true;
    report_write_failure(report, path, first_failure.value_or("the file could not be replaced"));
    return false;
}

} // namespace view
