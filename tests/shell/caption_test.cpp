// SPDX-License-Identifier: MIT
// The main window's caption texts and the line-ends finding they report.
#include "shell/caption.h"

#include "temp_dir.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shell;

namespace {

// Tables of plain data drive these tests of the caption text, the short file names in it and the
// line-end finding it reports. Captions and names come straight from the facts or paths in a row.
// A line-end finding needs real files instead: a helper writes two of them, loads both into a
// comparison, runs it and then asks for the finding. The last test asks the same question of a
// comparison that was never loaded or run. The tests share no state, so rows can be added or moved
// freely within their table.
TEST(Caption, TellsTheFilesAndWhatHappened)
{
    struct Case {
        // Goes into the failure message through SCOPED_TRACE, so it should be enough to find the
        // row by.
        const char* id;
        // Rows use designated initializers, so members left out keep their defaults, and those
        // named must follow the declaration order of CaptionFacts. The ignore options are
        // sometimes given by position, as in { false, true, true }, which stands for white space
        // amount and blank lines without case; reordering those members would silently change what
        // these rows mean.
        CaptionFacts facts;
        // The whole text is compared, so separators, singular and plural forms and the order of
        // the parts are all fixed by it.
        std::string caption;
    };
    // Parts are joined with " - " in a fixed order: names first, then a binary notice, the result
    // of the last event, the ignore options and changes on disk. Positions count from 0 in the
    // facts and from 1 in the text: difference = 2 with a count of 961 reads "difference 3 of
    // 961". When a conflict is given too, it replaces the difference, so conflict = 1 of 5 reads
    // "conflict 2 of 5". A percentage of 0 is still shown during a run, whereas without a run
    // stage even 50 percent and 3 seconds leave no trace.
    const Case cases[] = {
        { "1.1 nothing loaded", {}, "Duoscan v1.2" },
        { "1.2 File 1 only", { .path1 = "/home/u/old.c" }, "Duoscan v1.2 - old.c and (no File 2)" },
        { "1.3 File 2 only", { .path2 = "/home/u/new.c" }, "Duoscan v1.2 - (no File 1) and new.c" },
        { "1.4 both loaded", { .path1 = "/home/u/old.c", .path2 = "/tmp/new.c" }, "Duoscan v1.2 - old.c and new.c" },
        { "1.5 File 1 looks binary", { .path1 = "/a/x.bin", .path2 = "/a/y.c", .binary1 = true },
            "Duoscan v1.2 - x.bin and y.c - File 1 looks binary" },
        { "1.6 both look binary, before a Diff's count",
            { .path1 = "/a/x.bin",
                .path2 = "/a/y.bin",
                .binary1 = true,
                .binary2 = true,
                .event = CaptionEvent::Compared,
                .difference_count = 1 },
            "Duoscan v1.2 - x.bin and y.bin - File 1 and File 2 look binary - 1 difference" },
        { "2.1 a Diff",
            { .path1 = "/a/old.c", .path2 = "/a/new.c", .event = CaptionEvent::Compared, .difference_count = 961 },
            "Duoscan v1.2 - old.c and new.c - 961 differences" },
        { "2.2 one difference",
            { .path1 = "/a/old.c", .path2 = "/a/new.c", .event = CaptionEvent::Compared, .difference_count = 1 },
            "Duoscan v1.2 - old.c and new.c - 1 difference" },
        { "2.3 identical files",
            { .path1 = "/a/old.c", .path2 = "/a/new.c", .event = CaptionEvent::Compared, .difference_count = 0 },
            "Duoscan v1.2 - old.c and new.c - identical" },
        { "3.1 Next or Prev",
            { .path1 = "/a/old.c",
                .path2 = "/a/new.c",
                .event = CaptionEvent::WentTo,
                .difference_count = 961,
                .difference = 2 },
            "Duoscan v1.2 - old.c and new.c - difference 3 of 961" },
        { "3.2 in a merge, on a conflict",
            { .path1 = "/a/old.c",
                .path2 = "/a/new.c",
                .event = CaptionEvent::WentTo,
                .difference_count = 961,
                .difference = 2,
                .conflict = 1,
                .conflict_count = 5 },
            "Duoscan v1.2 - old.c and new.c - conflict 2 of 5" },
        { "4.1 a Write",
            { .path1 = "/a/old.c", .path2 = "/a/new.c", .event = CaptionEvent::Written, .written_path = "/b/merged.c" },
            "Duoscan v1.2 - old.c and new.c - written to merged.c" },
        { "4.2 a Write over File 1 whose name File 2 shares",
            { .path1 = "/src/v1/main.c",
                .path2 = "/src/v2/main.c",
                .event = CaptionEvent::Written,
                .written_path = "/src/v1/main.c" },
            "Duoscan v1.2 - v1/main.c and v2/main.c - written to v1/main.c" },
        { "5.1 only line ends differ, File 2 uses CR LF",
            { .path1 = "/a/unix.txt",
                .path2 = "/a/dos.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 4,
                .line_ends = LineEnds::File2UsesCrLf },
            "Duoscan v1.2 - unix.txt and dos.txt - 4 differences - only line ends differ: File 2 uses CR LF" },
        { "5.2 File 1 uses CR LF",
            { .path1 = "/a/dos.txt",
                .path2 = "/a/unix.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 1,
                .line_ends = LineEnds::File1UsesCrLf },
            "Duoscan v1.2 - dos.txt and unix.txt - 1 difference - only line ends differ: File 1 uses CR LF" },
        { "5.3 each file on some lines",
            { .path1 = "/a/x.txt",
                .path2 = "/a/y.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 2,
                .line_ends = LineEnds::Mixed },
            "Duoscan v1.2 - x.txt and y.txt - 2 differences - only line ends differ: each file uses CR LF on some "
            "lines" },
        { "8.1 the base decided some differences",
            { .path1 = "/r/notes_LOCAL_1.txt",
                .path2 = "/r/notes_REMOTE_1.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 5,
                .base_applied = true,
                .resolved_from_base = 4,
                .conflicts_left = 1 },
            "Duoscan v1.2 - notes_LOCAL_1.txt and notes_REMOTE_1.txt - 5 differences - 4 resolved from the base, "
            "1 conflict left" },
        { "8.2 an empty base decided none",
            { .path1 = "/r/a.txt",
                .path2 = "/r/b.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 2,
                .base_applied = true,
                .conflicts_left = 2 },
            "Duoscan v1.2 - a.txt and b.txt - 2 differences - 0 resolved from the base, 2 conflicts left" },
        { "9.1 picks the base made, undone",
            { .path1 = "/r/a.txt",
                .path2 = "/r/b.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 5,
                .base_applied = true,
                .resolved_from_base = 1,
                .conflicts_left = 2,
                .undone_base_picks = 2 },
            "Duoscan v1.2 - a.txt and b.txt - 5 differences - 1 resolved from the base, 2 conflicts and 2 undone "
            "base picks left" },
        { "9.2 no conflict left, but an undone base pick",
            { .path1 = "/r/a.txt",
                .path2 = "/r/b.txt",
                .event = CaptionEvent::Compared,
                .difference_count = 3,
                .base_applied = true,
                .resolved_from_base = 1,
                .undone_base_picks = 1 },
            "Duoscan v1.2 - a.txt and b.txt - 3 differences - 1 resolved from the base, 0 conflicts and 1 undone "
            "base pick left" },
        { "8.1 a Diff just started", { .run_stage = RunStage::Starting }, "Duoscan v1.2 - comparing - Esc: cancel" },
        { "8.2 reading, with a measure",
            { .path1 = "/a/old.c", .path2 = "/a/new.c", .run_stage = RunStage::Reading, .run_percent = 40 },
            "Duoscan v1.2 - old.c and new.c - comparing: reading 40% - Esc: cancel" },
        { "8.3 hashing, over a previous Diff's count",
            { .path1 = "/a/old.c",
                .path2 = "/a/new.c",
                .event = CaptionEvent::Compared,
                .difference_count = 3,
                .run_stage = RunStage::Hashing,
                .run_percent = 0 },
            "Duoscan v1.2 - old.c and new.c - 3 differences - comparing: hashing 0% - Esc: cancel" },
        { "8.4 searching has no measure, only the time taken", { .run_stage = RunStage::Searching, .run_seconds = 12 },
            "Duoscan v1.2 - comparing: searching, 12 s - Esc: cancel" },
        { "8.5 the faster comparison offered",
            { .run_stage = RunStage::Searching, .run_seconds = 4, .faster_offered = true },
            "Duoscan v1.2 - comparing: searching, 4 s - Esc: cancel - Ctrl+Shift+D: faster comparison" },
        { "8.6 tables from the faster comparison",
            { .path1 = "/a/old.c",
                .path2 = "/a/new.c",
                .event = CaptionEvent::Compared,
                .difference_count = 2,
                .faster_comparison = true },
            "Duoscan v1.2 - old.c and new.c - 2 differences - faster comparison" },
        { "8.8 the base compared with a file after the Diff's own run",
            { .run_stage = RunStage::Reading, .run_percent = 25, .run_with_base = true, .run_seconds = 2 },
            "Duoscan v1.2 - comparing with the base: reading 25%, 2 s - Esc: cancel" },
        { "8.7 no run: the stage's figures are not shown", { .run_percent = 50, .run_seconds = 3 }, "Duoscan v1.2" },
        { "9.1 one ignore option", { .path1 = "/a/x", .path2 = "/a/y", .ignore = { .letter_case = true } },
            "Duoscan v1.2 - x and y - ignoring case" },
        { "9.2 all three, after the count",
            { .path1 = "/a/x",
                .path2 = "/a/y",
                .event = CaptionEvent::Compared,
                .difference_count = 2,
                .ignore = { true, true, true } },
            "Duoscan v1.2 - x and y - 2 differences - ignoring case, white space amount, blank lines" },
        { "9.3 white space amount and blank lines", { .ignore = { false, true, true } },
            "Duoscan v1.2 - ignoring white space amount, blank lines" },
        { "10.1 File 2 changed on disk", { .path1 = "/a/x", .path2 = "/a/y", .changed2 = true },
            "Duoscan v1.2 - x and y - File 2 changed on disk - Ctrl+R: reload" },
        { "10.2 both changed, after the ignore options",
            { .path1 = "/a/x", .path2 = "/a/y", .ignore = { .blank_lines = true }, .changed1 = true, .changed2 = true },
            "Duoscan v1.2 - x and y - ignoring blank lines - File 1 and File 2 changed on disk - Ctrl+R: reload" },
    };
    for (auto& row : cases) {
        // The trace lasts for one pass of the loop, so a failure names its own row and no earlier
        // one.
        SCOPED_TRACE(row.id);
        // EXPECT rather than ASSERT, so one wrong caption doesn't hide the results of the rows
        // after it.
        EXPECT_EQ(compose_caption(row.facts), row.caption);
    }
}

// Names are lengthened from the right, one directory at a time, until the two differ. Both sides
// grow together: /old/lib/main.c and /new/lib/main.c still agree at lib/main.c, so each takes one
// more directory and they become old/lib/main.c and new/lib/main.c.
TEST(Caption, EqualBaseNamesShowEnoughOfThePath)
{
    struct Case {
        const char* id;
        const char* path1;
        const char* path2;
        const char* name1;
        const char* name2;
    };
    // The edge cases are paths that run out. In 6.4 the first path is used up at /lib/main.c and
    // is shown whole with its leading slash, while the other gains home. In 6.5 no length could
    // tell the paths apart, so the bare file name is enough. Backslashes count as separators and
    // come out as forward slashes.
    const Case cases[] = {
        { "6.1 different base names", "/x/a.c", "/y/b.c", "a.c", "b.c" },
        { "6.2 one parent apart", "/src/v1/main.c", "/src/v2/main.c", "v1/main.c", "v2/main.c" },
        { "6.3 two parents apart", "/old/lib/main.c", "/new/lib/main.c", "old/lib/main.c", "new/lib/main.c" },
        { "6.4 one path ends the other", "/lib/main.c", "/home/lib/main.c", "/lib/main.c", "home/lib/main.c" },
        { "6.5 the same file twice", "/a/main.c", "/a/main.c", "main.c", "main.c" },
        { "6.6 backslashes separate too", "C:\\v1\\main.c", "C:\\v2\\main.c", "v1/main.c", "v2/main.c" },
        { "6.7 relative names", "main.c", "sub/main.c", "main.c", "sub/main.c" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        // The results keep the order of the arguments, so name1 belongs to path1 even when both
        // names are equal.
        auto [name1, name2] = distinct_names(row.path1, row.path2);
        EXPECT_EQ(name1, row.name1);
        EXPECT_EQ(name2, row.name2);
    }
}

// What line_end_difference finds after the files' bytes are loaded and compared
// as Diff does.
LineEnds line_ends_after_diff(const std::string& left, const std::string& right)
{
    // Declared before the comparison and therefore destroyed after it, so the directory object
    // outlives what was loaded from it.
    ScopedTempDir dir;
    // The rows differ in single CR, LF and zero bytes, so the strings must reach the disk byte for
    // byte; a translation of line ends here would change what is being tested.
    write_file(dir.at("left"), left);
    write_file(dir.at("right"), right);
    view::Comparison comparison;
    // The ASSERT macros can't be used in a function that returns a value, so a failed load is
    // recorded and the helper still runs on to its return.
    EXPECT_EQ(view::install_file(comparison, view::Pane::Left, dir.at("left")), view::LoadResult::Loaded);
    EXPECT_EQ(view::install_file(comparison, view::Pane::Right, dir.at("right")), view::LoadResult::Loaded);
    // Both panes have to be loaded by now. Identical files are expected to give Compared as well,
    // since row 7.8 passes through here.
    EXPECT_EQ(view::run_comparison(comparison, dir.at("left"), dir.at("right")), view::RunResult::Compared);
    // Ties the yes-or-no question to the detailed one: it must be true exactly when the finding is
    // something other than Other. Checking it here covers both functions with every row of the
    // table.
    EXPECT_EQ(differ_only_in_line_ends(comparison), line_end_difference(comparison) != LineEnds::Other);
    // Other has two meanings for a caller: the texts really differ, or there is no difference at
    // all.
    return line_end_difference(comparison);
}

// Within a difference, lines are matched in pairs and one final CR is ignored on each side. The
// finding names a file only if all pairs then agree and no line is left over; a single real change
// anywhere turns the whole result into Other.
TEST(Caption, LineEndsAloneAreFoundAndNamed)
{
    struct Case {
        const char* id;
        // A std::string, not a C string, because row 7.13 holds a zero byte.
        std::string left;
        std::string right;
        LineEnds found;
    };
    // In 7.3 the CR is on the left for line a and on the right for line b, so neither file can be
    // named and the result is Mixed. In 7.9 dropping one CR from "a\r\r" leaves "a\r", which still
    // isn't "a". In 7.11 the common line has CR LF in both files and doesn't count against File 2.
    // The lengths 4 and 5 in 7.13 are needed: without them both strings would end at the zero byte
    // as "a", and the row would still pass, but as identical files.
    const Case cases[] = {
        { "7.1 LF against CR LF", "one\ntwo\nthree\n", "one\r\ntwo\r\nthree\r\n", LineEnds::File2UsesCrLf },
        { "7.2 CR LF against LF", "one\r\n", "one\n", LineEnds::File1UsesCrLf },
        { "7.3 CR LF on both sides, other lines", "a\r\nb\n", "a\nb\r\n", LineEnds::Mixed },
        { "7.4 a real change and a line-end change", "one\ntwo\n", "one\r\n2\r\n", LineEnds::Other },
        { "7.5 a real change in another difference", "one\nsame\nthree\n", "one\r\nsame\nTHREE\n", LineEnds::Other },
        { "7.6 lines on one side only", "x\none\n", "x\n", LineEnds::Other },
        { "7.7 more lines on one side", "x\na\n", "x\na\r\nb\r\n", LineEnds::Other },
        { "7.8 identical files", "a\r\nb\n", "a\r\nb\n", LineEnds::Other },
        { "7.9 only one final CR is dropped", "a\r\r\n", "a\n", LineEnds::Other },
        { "7.10 a CR inside the line is text", "a\rb\n", "ab\n", LineEnds::Other },
        { "7.11 differences apart, common lines between", "a\nsame\r\nb\n", "a\r\nsame\r\nb\r\n",
            LineEnds::File2UsesCrLf },
        { "7.12 only the last line's line end", "a\nb\n", "a\nb\r\n", LineEnds::File2UsesCrLf },
        { "7.13 zero bytes are text", std::string("a\0b\n", 4), std::string("a\0c\r\n", 5), LineEnds::Other },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(line_ends_after_diff(row.left, row.right), row.found);
    }
}

// The helper above can't reach this state because it always loads and compares, so the comparison
// is built by hand and left empty. Both functions must accept it and report no finding.
TEST(Caption, NoTablesAreNoLineEndFinding)
{
    view::Comparison comparison;
    EXPECT_EQ(line_end_difference(comparison), LineEnds::Other);
    EXPECT_FALSE(differ_only_in_line_ends(comparison));
}

} // namespace
