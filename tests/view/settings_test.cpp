// SPDX-License-Identifier: MIT
// The settings store: the record's round trip through its text and the disk, damaged
// text and damaged files, unknown keys kept, the file's place, the atomic write and
// its failures, and the recent pairs.
#include "view/settings/settings_file.h"

#include "alert_recorder.h"
#include "scoped_environment.h"
#include "temp_dir.h"
#include "unprivileged_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace view {
// Failures show a record as its text.
void PrintTo(const Settings& settings, std::ostream* out)
{
    *out << "\n" << format_settings(settings);
}
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in namespace view
// beside the type it prints. The kind is printed too, because two pairs can differ in nothing
// else.
void PrintTo(const RecentPair& pair, std::ostream* out)
{
    *out << pair.left << " | " << pair.right << (pair.kind == PairKind::Files ? " (files)" : " (folders)");
}
} // namespace view

namespace {

/// A stream that load_settings and save_settings report on, read back as text.
class ReportStream {
public:
    // tmpfile opens the stream for both writing and reading, which text() relies on, and the C
    // library removes the file once it is closed.
    ReportStream()
        : m_file(std::tmpfile())
    {
    }
    ~ReportStream() { std::fclose(m_file); }
    // The object owns its stream, and a copy would close the same one a second time.
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;

    std::FILE* file() const { return m_file; }
    // Gives everything reported since construction, not just what is new since the last call, so a
    // later check for "" also covers the earlier steps of a test.
    std::string text() const
    {
        // A stream open for update needs a flush or a seek between writing and reading. The flush
        // also brings buffered text to the file before it is read back.
        std::fflush(m_file);
        std::string text;
        std::rewind(m_file);
        char buffer[4096];
        // fread returns 0 at the end of the file, which ends the loop. A shorter last block is
        // appended with its own count, so zero bytes in a report would be kept as well.
        while (std::size_t count = std::fread(buffer, 1, sizeof buffer, m_file))
            text.append(buffer, count);
        // Goes back to the end, so that whatever is reported after this call is appended and does
        // not overwrite the start of the text.
        std::fseek(m_file, 0, SEEK_END);
        return text;
    }

private:
    std::FILE* m_file;
};

RecentPair files(std::string left, std::string right)
{
    return { std::move(left), std::move(right), PairKind::Files };
}

// A record with every field away from its default, and paths that need escapes.
Settings full_settings()
{
    Settings settings;
    // Each switch is the opposite of its default (off, off, on, on, on), so a switch lost on the
    // way shows up as a difference.
    settings.options = { true, true, false, false, false };
    // The negative place is that of a window on a screen left of and above the main one, so the
    // signs must survive as well.
    settings.window = WindowGeometry { { -1280, -20, 1024, 700 }, true };
    // One path has blanks, one a backslash, and one holds " = #" after a two-byte character: only
    // the first equals sign of a line may split it, and a # inside a value must not start a
    // comment.
    settings.folders = { "/home/ann/My Documents", "/tmp/back\\slash", "/srv/caf\xc3\xa9 = #1" };
    // Reading trims the blanks around a value, yet the space ending "/trailing space " has to come
    // back. The path with a literal \x41 must return as those four characters and not as "A", so
    // the backslash itself has to be escaped.
    settings.recent_pairs = {
        files("/a/ space at the start of a name", "/trailing space "),
        { "/a\nnew line", "/tab\there", PairKind::Folders },
        files("/bad utf-8 \xff\xfe", "/control \x01\x7f"),
        files("/literal \\x41", "/equals=and#hash"),
    };
    // Fills the list exactly to its limit: with a limit of 10 and four pairs above, i runs from 4
    // to 9. One pair more would be cut on reading, and an equal pair would be merged, so the paths
    // are numbered to differ.
    for (int i = static_cast<int>(settings.recent_pairs.size()); i < static_cast<int>(MAX_RECENT_PAIRS); ++i)
        settings.recent_pairs.push_back(files("/left/" + std::to_string(i), "/right/" + std::to_string(i)));
    // "recent.1.note" begins like a known key but is none, and its value holds \q, which would be
    // a bad escape in a path. Unknown values must therefore pass through without being unescaped.
    settings.unknown = { { "future.colour", "teal" }, { "recent.1.note", "from \\q a newer program" } };
    return settings;
}

} // namespace

TEST(SettingsFile, EveryFieldRoundTripsThroughTextAndDisk)
{
    Settings settings = full_settings();
    // The trip through text alone comes first, so a failure here lies in formatting or parsing and
    // not in the file handling tested below.
    SettingsParse parse = parse_settings(format_settings(settings));
    EXPECT_EQ(parse.first_fault, "");
    EXPECT_EQ(parse.faults, 0);
    EXPECT_EQ(parse.settings, settings);

    ScopedTempDir dir;
    // Neither "config" nor "duoscan" exists yet, so the save has to make both folders.
    std::string path = dir.at("config/duoscan/settings");
    ReportStream report;
    AlertRecorder alerts;
    ASSERT_TRUE(save_settings(path, settings, report.file()));
    EXPECT_EQ(load_settings(path, report.file()), settings);
    EXPECT_EQ(report.text(), "");
    EXPECT_TRUE(alerts.texts().empty());

    // The defaults round-trip too, and are what no file at all gives.
    ASSERT_TRUE(save_settings(path, Settings {}, report.file()));
    // The defaults were saved over the full record's file, so anything left of the longer old text
    // would show here.
    EXPECT_EQ(load_settings(path, report.file()), Settings {});
    // A missing file is the normal first start and not a fault: the report checked next must still
    // be empty.
    EXPECT_EQ(load_settings(dir.at("nothing/here"), report.file()), Settings {});
    EXPECT_EQ(report.text(), "");
}

TEST(SettingsFile, TextIsOneKeyAndValueALine)
{
    // The form the manual page describes, for a person to read and edit.
    Settings settings;
    settings.window = WindowGeometry { { 10, 20, 800, 600 }, false };
    settings.folders.file1 = "/home/ann/src";
    settings.recent_pairs = { files("/home/ann/a b.txt", "/home/ann/c\\d\x1b.txt") };
    settings.unknown = { { "future.key", "as   it was" } };
    // Comparing the whole text pins the order of the keys as well. Folders that are empty (file2
    // and write here) get no line, the path's backslash is doubled and its byte 1B becomes \x1b,
    // while the unknown value keeps its inner blanks and comes last.
    EXPECT_EQ(format_settings(settings),
        "# Duoscan's settings, rewritten whole by the program: one \"key = value\" a line.\n"
        "# Keys it does not know are kept; comments and lines it cannot read are not.\n"
        "# In a path, \\\\ stands for a backslash and \\xHH for the byte HH (hexadecimal).\n"
        "options.line_numbers = off\n"
        "options.compress_spaces = off\n"
        "options.line_changes = on\n"
        "options.keep_line_ends = on\n"
        "options.compare_on_open = on\n"
        "window.x = 10\n"
        "window.y = 20\n"
        "window.width = 800\n"
        "window.height = 600\n"
        "window.maximized = off\n"
        "folder.file1 = /home/ann/src\n"
        "recent.1.left = /home/ann/a b.txt\n"
        "recent.1.right = /home/ann/c\\\\d\\x1b.txt\n"
        "recent.1.kind = files\n"
        "future.key = as   it was\n");
}

TEST(SettingsFile, DamagedTextKeepsWhatCanBeRead)
{
    // Given a file that a person or a fault damaged, we should read every good line,
    // leave the defaults for the rest, and name the first fault.
    Settings defaults;
    // One row: the damaged text, the change its good lines make to a default record, the message
    // for the first fault, and the count of all faults. A plain function pointer suffices because
    // the lambdas capture nothing.
    struct Case {
        const char* id;
        std::string text;
        void (*expect)(Settings&); // what the good lines give, applied to the defaults
        const char* first_fault;
        int faults;
    };
    // A bad window number counts twice, once for its line and once because the four numbers are
    // then incomplete: 2.1, 2.2 and 2.3 expect 2 faults, while 2.4, with no bad line, expects 1. A
    // bad path in a pair counts once (4.3), although the pair is dropped too. Row 1.6 gives its
    // length, 10, because the text holds zero bytes that would otherwise end it early.
    const Case cases[] = {
        { "1.1 comments, blank lines, CR LF and blanks around", "# note\n\n  \t\r\n options.line_numbers\t=  on \r\n",
            [](Settings& s) { s.options.line_numbers = true; }, "", 0 },
        { "1.2 a key given twice takes its last value", "options.line_changes = off\noptions.line_changes = on\n",
            [](Settings&) {}, "", 0 },
        { "1.3 no equals sign", "options.line_numbers = on\njust words\noptions.compress_spaces = 1\n",
            [](Settings& s) { s.options.line_numbers = s.options.compress_spaces = true; },
            "line 2: is not a \"key = value\" line", 1 },
        { "1.4 no key", "= on\n", [](Settings&) {}, "line 1: \"\" is not a key (letters, digits, '.', '_' and '-')",
            1 },
        { "1.5 bad switch", "options.keep_line_ends = maybe\noptions.line_changes = false\n",
            [](Settings& s) { s.options.line_changes = false; },
            "line 1: options.keep_line_ends is \"maybe\", not on or off", 1 },
        { "1.6 binary garbage among good lines",
            std::string("\x7f"
                        "ELF\x02\x01\x01\0\0\n",
                10)
                + "folder.write = /out\n\xff\xfe=\x01\n\x89PNG = x\n",
            [](Settings& s) { s.folders.write = "/out"; }, "line 1: holds a control character", 3 },
        { "2.1 a number that is none", "window.x = 1\nwindow.y = 2\nwindow.width = wide\nwindow.height = 4\n",
            [](Settings&) {}, "line 3: window.width is \"wide\", not a whole number from 1 to 1000000", 2 },
        { "2.2 a size of 0", "window.x = 1\nwindow.y = 2\nwindow.width = 0\nwindow.height = 4\n", [](Settings&) {},
            "line 3: window.width is \"0\", not a whole number from 1 to 1000000", 2 },
        { "2.3 beyond every screen", "window.x = -99999999999999999999\n", [](Settings&) {},
            "line 1: window.x is \"-99999999999999999999\", not a whole number from -1000000 to 1000000", 2 },
        { "2.4 the window's place half given", "window.maximized = on\nwindow.width = 300\n", [](Settings&) {},
            "window.x, window.y, window.width and window.height are not all given, so the window's last place is "
            "not used",
            1 },
        { "2.5 a window whole", "window.x = +5\nwindow.y = -7\nwindow.width = 640\nwindow.height = 450\n",
            [](Settings& s) {
                // A leading plus sign is accepted, and window.maximized is optional: left out, it
                // is off. Only the place and size have to be complete.
                s.window = WindowGeometry { { 5, -7, 640, 450 }, false };
            },
            "", 0 },
        { "3.1 a relative folder", "folder.file1 = src/here\nfolder.file2 = /there\n",
            [](Settings& s) { s.folders.file2 = "/there"; },
            "line 1: folder.file1 is \"src/here\", not an absolute path", 1 },
        { "3.2 a bad escape", "folder.file1 = /a\\tb\n", [](Settings&) {},
            "line 1: folder.file1 has \"\\\\tb\", which is neither \\\\ nor \\xHH", 1 },
        { "3.3 a cut escape", "folder.file1 = /a\\x4\n", [](Settings&) {},
            "line 1: folder.file1 has \"\\\\x4\", which is neither \\\\ nor \\xHH", 1 },
        { "3.4 a zero byte", "folder.file1 = /a\\x00b\n", [](Settings&) {},
            "line 1: folder.file1 holds a zero byte, which no path can", 1 },
        { "3.5 an empty folder is none", "folder.file1 = /a\nfolder.file1 =\n", [](Settings&) {}, "", 0 },
        { "4.1 a pair without its right path", "recent.1.left = /a\nrecent.2.left = /b\nrecent.2.right = /c\n",
            [](Settings& s) { s.recent_pairs = { files("/b", "/c") }; },
            "recent.1.right is missing, so that pair is left out", 1 },
        { "4.2 a bad kind", "recent.1.left = /a\nrecent.1.right = /b\nrecent.1.kind = both\n",
            [](Settings& s) { s.recent_pairs = { files("/a", "/b") }; },
            "line 3: recent.1.kind is \"both\", not files or folders", 1 },
        { "4.3 a bad path drops its pair", "recent.1.left = a\nrecent.1.right = /b\n", [](Settings&) {},
            "line 1: recent.1.left is \"a\", not an absolute path", 1 },
        { "4.4 newest first by number, equal pairs once",
            "recent.20.left = /old\nrecent.20.right = /x\nrecent.3.left = /new\nrecent.3.right = /x\n"
            "recent.7.left = /new\nrecent.7.right = /x\nrecent.9.left = /dir\nrecent.9.right = /y\n"
            "recent.9.kind = folders\n",
            [](Settings& s) {
                // The numbers 3, 7, 9 and 20 give the order, not the lines' order in the file, and
                // gaps between them are no fault. Pair 7 equals pair 3 and is dropped without a
                // fault, which leaves 3, 9, 20.
                s.recent_pairs = { files("/new", "/x"), { "/dir", "/y", PairKind::Folders }, files("/old", "/x") };
            },
            "", 0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        // A fresh copy for each row, so that one row's changes do not reach the next.
        Settings expected = defaults;
        row.expect(expected);
        SettingsParse parse = parse_settings(row.text);
        // The whole record is compared, so a row also fails when a damaged line changes a field it
        // should have left alone.
        EXPECT_EQ(parse.settings, expected);
        EXPECT_EQ(parse.first_fault, row.first_fault);
        EXPECT_EQ(parse.faults, row.faults);
    }
}

TEST(SettingsFile, ReadingKeepsTenPairs)
{
    std::string text;
    // Counts down from 12, so the newest pair stands last in the text. A reader that took the
    // first ten it met would keep 12 to 3 and fail the checks on /l1 and /l10.
    for (int n = 12; n >= 1; --n)
        text += "recent." + std::to_string(n) + ".left = /l" + std::to_string(n) + "\nrecent." + std::to_string(n)
            + ".right = /r\n";
    SettingsParse parse = parse_settings(text);
    ASSERT_EQ(parse.settings.recent_pairs.size(), MAX_RECENT_PAIRS);
    EXPECT_EQ(parse.settings.recent_pairs.front(), files("/l1", "/r"));
    EXPECT_EQ(parse.settings.recent_pairs.back(), files("/l10", "/r"));
    // Pairs 11 and 12 are dropped for want of room, which is not damage and so not counted.
    EXPECT_EQ(parse.faults, 0);
}

TEST(SettingsFile, UnknownKeysAreWrittenBack)
{
    // Given the file of a newer program, we should keep its settings through our own
    // changes and write them back as they were, after ours.
    ScopedTempDir dir;
    // Two of the unknown keys start with groups the program does know, window and recent.1. They
    // must neither be taken for damage nor make the window's place look half given.
    std::string path = dir.write("settings",
        "window.snap = left-half\n"
        "options.line_numbers = on\n"
        "recent.1.left = /a\n"
        "recent.1.right = /b\n"
        "recent.1.pinned = yes\n"
        "theme.name =   Solarized \\q dark  \n");
    ReportStream report;
    Settings settings = load_settings(path, report.file());
    EXPECT_EQ(report.text(), "");
    settings.options.line_numbers = false;
    // The new pair goes to the front, so the pair read as recent.1 has to be written as recent.2.
    add_recent_pair(settings.recent_pairs, files("/c", "/d"));
    ASSERT_TRUE(save_settings(path, settings, report.file()));
    // A file that cannot be read becomes an empty text, which then fails the searches below with a
    // plain message.
    std::string text = read_file(path).value_or("");
    EXPECT_NE(text.find("options.line_numbers = off\n"), std::string::npos) << text;
    EXPECT_NE(text.find("recent.2.left = /a\n"), std::string::npos) << text;
    // Unknown keys keep their order from the file and follow all known ones. The blanks around the
    // value of theme.name are gone, but its \q is untouched.
    EXPECT_TRUE(text.ends_with("window.snap = left-half\n"
                               "recent.1.pinned = yes\n"
                               "theme.name = Solarized \\q dark\n"))
        << text;
    EXPECT_EQ(load_settings(path, report.file()), settings);
    EXPECT_EQ(report.text(), "");
}

TEST(SettingsFile, OptionsByTheirKeys)
{
    // Given an option this record has a field for and others it has none for, we
    // should read and set each by its key, the others kept in their place in the
    // file, once, and round trip.
    Settings settings = parse_settings("options.ignore_case = on\n"
                                       "theme.name = dark\n"
                                       "options.scroll_together = perhaps\n"
                                       "options.ignore_case = off\n")
                            .settings;
    // An empty value means that the key has no on or off to give: it is absent, or its text is
    // something else, such as "perhaps" or "dark".
    struct Case {
        const char* key;
        std::optional<bool> value;
    };
    for (const Case& c : { Case { "options.line_numbers", false }, Case { "options.keep_line_ends", true },
             Case { "options.ignore_case", false }, Case { "options.scroll_together", std::nullopt },
             Case { "options.never_given", std::nullopt }, Case { "theme.name", std::nullopt } }) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(option_value(settings, c.key), c.value);
    }
    // The three calls take three paths: a key with a field sets the field, an unknown key already
    // there changes where it stands, and a new key is appended at the end.
    set_option_value(settings, "options.line_numbers", true);
    set_option_value(settings, "options.ignore_case", true);
    set_option_value(settings, "options.new_one", false);
    EXPECT_TRUE(settings.options.line_numbers);
    // options.ignore_case came twice in the text but is listed once, at the place of its first
    // line. options.line_numbers must not appear, since its value lives in the field.
    EXPECT_EQ(settings.unknown,
        (std::vector<UnknownSetting> { { "options.ignore_case", "on" }, { "theme.name", "dark" },
            { "options.scroll_together", "perhaps" }, { "options.new_one", "off" } }));
    Settings back = parse_settings(format_settings(settings)).settings;
    EXPECT_EQ(back, settings);
    EXPECT_EQ(option_value(back, "options.ignore_case"), true);
    EXPECT_EQ(option_value(back, "options.new_one"), false);
}

TEST(SettingsFile, DamagedFileGivesDefaultsAndOneLine)
{
    // Given a damaged file or something else in its place, we should start with what
    // could be read and tell, in one line on standard error, which file and why.
    ScopedTempDir dir;
    std::string path = dir.at("settings");
    const std::string tail = "; the defaults are used for what could not be read\n";
    // Each row puts something else at the same path. Rows 3 and 4 guard the reading itself:
    // opening a pipe in the plain way to read waits for a writer, so the load must not hang there.
    struct Case {
        const char* id;
        void (*make)(const std::string& path);
        std::string said; // after "duoscan: settings file PATH: "
        bool line_numbers; // what was read of options.line_numbers
    };
    const Case cases[] = {
        { "1 bad lines", [](const std::string& p) { write_file(p, "options.line_numbers = on\nx\ny = \x01\n"); },
            "line 2: is not a \"key = value\" line (and 1 more fault)", true },
        { "2 a folder in its place", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder",
            false },
        { "3 a pipe in its place", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "is not a regular file",
            false },
        { "4 too large",
            [](const std::string& p) {
                // The filler is one long comment, valid in itself, so only the size can refuse the
                // file: 26 bytes for the first line plus the limit of 1048576. The good first line
                // is not used either, so line_numbers stays off.
                write_file(p, "options.line_numbers = on\n" + std::string(MAX_SETTINGS_BYTES, '#'));
            },
            "is larger than 1048576 bytes", false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        // Clears whatever the row before left, be it a file, a folder or a pipe. With nothing
        // there, as in the first round, it does nothing.
        std::filesystem::remove_all(path);
        row.make(path);
        ReportStream report;
        AlertRecorder alerts;
        Settings settings = load_settings(path, report.file());
        EXPECT_EQ(settings.options.line_numbers, row.line_numbers);
        // The full text is compared, so a second line for the second fault of row 1 would fail:
        // further faults appear only as a count.
        EXPECT_EQ(report.text(), "duoscan: settings file " + path + ": " + row.said + tail);
        EXPECT_TRUE(alerts.texts().empty());
    }

    // A folder of that name is no file either (ENOTDIR).
    write_file(dir.at("plain"), "");
    ReportStream report;
    // Here a plain file stands where a folder should be. Unlike a missing file, which is silent,
    // this is reported.
    EXPECT_EQ(load_settings(dir.at("plain/settings"), report.file()), Settings {});
    EXPECT_EQ(report.text(), "duoscan: settings file " + dir.at("plain/settings") + ": Not a directory" + tail);
}

TEST(SettingsFile, UnreadableFileGivesDefaultsAndOneLine)
{
    ScopedTempDir dir;
    std::string path = dir.write("settings", "options.line_numbers = on\n");
    ::chmod(path.c_str(), 0);
    open_up_for_unprivileged(dir.path());
    // The superuser may read a file whatever its mode, so the load has to run in a child without
    // such rights. The child can only hand back a string, hence the result of the comparison is
    // put in front of the report.
    std::string report = report_of_unprivileged_child([&] {
        ReportStream report;
        Settings settings = load_settings(path, report.file());
        return std::string(settings == Settings {} ? "defaults|" : "read|") + report.text();
    });
    EXPECT_EQ(report,
        "defaults|duoscan: settings file " + path
            + ": Permission denied; the defaults are used for what could not be read\n");
}

TEST(SettingsFile, SaveMakesMissingFoldersPrivate)
{
    ScopedTempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::string path = dir.at("config/duoscan/settings");
    // With a mask of 022 a folder made with the usual mode 0777 would end up as 0755, so the 0700
    // checked below must come from the save itself. The mask belongs to the whole process and is
    // put back before the ASSERT, which would leave the test early.
    mode_t mask = ::umask(022);
    ReportStream report;
    bool saved = save_settings(path, Settings {}, report.file());
    ::umask(mask);
    ASSERT_TRUE(saved) << report.text();
    for (const char* folder : { "config", "config/duoscan" }) {
        struct stat status { };
        ASSERT_EQ(::stat(dir.at(folder).c_str(), &status), 0);
        // The mask 07777 takes in the set-user, set-group and sticky bits as well, so those have
        // to be clear too.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
    }
    struct stat status { };
    ASSERT_EQ(::stat(dir.path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u) << "a folder that was there keeps its mode";
    // Nothing but the file is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.at("config/duoscan")))
        names.push_back(entry.path().filename().string());
    // Comparing the whole list means that a temporary file left behind by the atomic write would
    // show up as a second name.
    EXPECT_EQ(names, std::vector<std::string> { "settings" });
}

TEST(SettingsFile, FailedSaveIsOneLineAndKeepsTheOldFile)
{
    // Given a place the settings cannot be written to, we should leave whatever is
    // there, show no error box, and say why in one line.
    ScopedTempDir dir;
    AlertRecorder alerts;
    {
        std::string path = dir.at("settings");
        // A folder with something in it takes the file's place; the check on "inside" below shows
        // that the failed save did not clear it away to make room.
        std::filesystem::create_directories(dir.at("settings/inside"));
        ReportStream report;
        EXPECT_FALSE(save_settings(path, Settings {}, report.file()));
        EXPECT_EQ(report.text(), "duoscan: settings file " + path + " not written: Is a directory\n");
        EXPECT_TRUE(std::filesystem::is_directory(dir.at("settings/inside")));
    }
    {
        write_file(dir.at("plain"), "kept\n");
        // The parent "plain" is a file, so the save fails while making the folders, before there
        // is anything to write.
        std::string path = dir.at("plain/duoscan/settings");
        ReportStream report;
        EXPECT_FALSE(save_settings(path, Settings {}, report.file()));
        EXPECT_EQ(report.text(), "duoscan: settings file " + path + " not written: Not a directory\n");
        EXPECT_EQ(read_file(dir.at("plain")), "kept\n");
    }
    {
        // No home folder known: no place to write to.
        ReportStream report;
        // With an empty path there is no file to name, so the message has its own form.
        EXPECT_FALSE(save_settings("", Settings {}, report.file()));
        EXPECT_EQ(report.text(), "duoscan: settings not written: no home folder is known (HOME is not set)\n");
    }
    EXPECT_TRUE(alerts.texts().empty());

    // A folder the user may not write to: the old file stays whole.
    std::string folder = dir.at("closed");
    std::string path = folder + "/settings";
    write_file(path, "options.line_numbers = on\n");
    ::chmod(folder.c_str(), 0555);
    ::chmod(path.c_str(), 0666);
    // The modes set above let anyone write the file but nobody add to its folder. Writing over the
    // old file in place would therefore succeed, and the expected failure shows that a save needs
    // a new entry in the folder, which is what keeps the old file whole.
    open_up_for_unprivileged(dir.path());
    std::string report = report_of_unprivileged_child([&] {
        ReportStream report;
        // The child needs a recorder of its own, as what it records does not reach the parent's.
        // Its count travels at the end of the string: the final 0 expected below means that no
        // error box was shown.
        AlertRecorder alerts;
        bool saved = save_settings(path, Settings {}, report.file());
        return std::string(saved ? "saved|" : "failed|") + report.text() + std::to_string(alerts.texts().size());
    });
    EXPECT_EQ(report, "failed|duoscan: settings file " + path + " not written: Permission denied\n0");
    EXPECT_EQ(read_file(path), "options.line_numbers = on\n");
}

TEST(SettingsPath, FollowsXdgConfigHome)
{
    struct Case {
        const char* id;
        std::optional<std::string> config_home;
        std::optional<std::string> home;
        std::string expected;
    };
    // An unset variable (row 6) and an empty one (row 5) are separate cases that must both fall
    // back to HOME. A slash at the end must not be doubled, which for the root would give
    // "//duoscan/settings".
    const Case cases[] = {
        { "1 absolute XDG_CONFIG_HOME", "/x/conf", "/home/ann", "/x/conf/duoscan/settings" },
        { "2 with a slash at its end", "/x/conf/", "/home/ann", "/x/conf/duoscan/settings" },
        { "3 the root", "/", "/home/ann", "/duoscan/settings" },
        { "4 relative: ignored", "conf", "/home/ann", "/home/ann/.config/duoscan/settings" },
        { "5 empty: ignored", "", "/home/ann", "/home/ann/.config/duoscan/settings" },
        { "6 unset", std::nullopt, "/home/ann/", "/home/ann/.config/duoscan/settings" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        ScopedEnvironment config("XDG_CONFIG_HOME", row.config_home);
        ScopedEnvironment home("HOME", row.home);
        EXPECT_EQ(settings_path(), row.expected);
    }
    // Without HOME, the password database tells the home folder.
    ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment home("HOME", std::nullopt);
    std::string path = settings_path();
    // The home folder depends on the account that runs the test, so only the start and the end of
    // the path can be checked.
    EXPECT_TRUE(path.starts_with("/") && path.ends_with("/.config/duoscan/settings")) << path;
}

TEST(RecentPairs, NewestFirstWithoutDuplicatesAtMostTen)
{
    std::vector<RecentPair> recent;
    // Twelve pairs, /l0 to /l11, go into a list that holds ten: /l0 and /l1 fall off the end, and
    // /l2 becomes the oldest.
    for (int i = 0; i < 12; ++i)
        add_recent_pair(recent, files("/l" + std::to_string(i), "/r"));
    ASSERT_EQ(recent.size(), MAX_RECENT_PAIRS);
    EXPECT_EQ(recent.front(), files("/l11", "/r"));
    EXPECT_EQ(recent.back(), files("/l2", "/r")) << "the two oldest are gone";

    // Adding one already there moves it to the front and keeps one of it.
    add_recent_pair(recent, files("/l5", "/r"));
    // The list was full, yet /l2 must stay: the old copy of /l5 has to go before the limit is
    // applied, or the last pair would be lost for nothing.
    ASSERT_EQ(recent.size(), MAX_RECENT_PAIRS);
    EXPECT_EQ(recent[0], files("/l5", "/r"));
    EXPECT_EQ(recent[1], files("/l11", "/r"));
    EXPECT_EQ(std::count(recent.begin(), recent.end(), files("/l5", "/r")), 1);
    EXPECT_EQ(recent.back(), files("/l2", "/r")) << "nothing else dropped";

    // The same paths as a folder pair, or the other way round, are other pairs.
    add_recent_pair(recent, { "/l5", "/r", PairKind::Folders });
    add_recent_pair(recent, files("/r", "/l5"));
    // Both additions count as new, so each pushes the older pairs down one place, and the file
    // pair /l5 is now third. Equality therefore takes in the kind and which side each path is on.
    EXPECT_EQ(recent[0], files("/r", "/l5"));
    EXPECT_EQ(recent[1], (RecentPair { "/l5", "/r", PairKind::Folders }));
    EXPECT_EQ(recent[2], files("/l5", "/r"));
}
