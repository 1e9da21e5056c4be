// SPDX-License-Identifier: MIT
// The main window's caption: after the program's name, the two files' names and
// what the last command found or did ("961 differences", "identical", "difference
// 3 of 961", "written to NAME", and when only line ends differ, which file uses
// CR LF). Pure functions over the facts the shell hands in.
#pragma once

#include "view/comparison/comparison.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace shell {

/// The program's caption; the facts follow it.
inline constexpr std::string_view PROGRAM_CAPTION = "Duoscan v1.2";

/// Joins the parts of a caption.
inline constexpr std::string_view CAPTION_SEPARATOR = " - ";

/// What a Diff found about line ends.
enum class LineEnds {
    Other, // no differences, or some difference is more than a line end
    File1UsesCrLf, // every difference is File 1's CR LF against File 2's LF
    File2UsesCrLf, // every difference is File 2's CR LF against File 1's LF
    Mixed, // only line ends differ, CR LF in File 1 on some lines and in File 2 on others
};

/// The last command the caption reports.
enum class CaptionEvent {
    None, // nothing yet since the files were loaded
    Compared, // a Diff: difference_count differences (0: identical)
    WentTo, // the current difference (Next, Prev, a click, a take): difference of
    // difference_count, or in a merge conflict of conflict_count
    Written, // a Write to written_path
    Found, // a find step: find_note says what it found
};

/// Where a Diff that is still running stands.
enum class RunStage {
    None, // no Diff is running (or it has run for less than the caption waits)
    Starting, // the engine has not started reading
    Reading, // reading both files; run_percent tells how far
    Hashing, // hashing their lines; run_percent tells how far
    Searching, // searching for the differences: no measure
};

struct CaptionFacts {
    std::string_view path1 = {}; // File 1's path; empty when none is loaded
    std::string_view path2 = {}; // File 2's path; empty when none is loaded
    bool binary1 = false; // File 1 looks binary (view::looks_binary)
    bool binary2 = false; // File 2 looks binary
    CaptionEvent event = CaptionEvent::None;
    std::int32_t difference_count = 0; // differences of the last Diff (Compared, WentTo)
    std::int32_t difference = 0; // 0-based index of the current difference (WentTo)
    // In a merge handed to us, when the current difference is one Write waits for:
    // its 0-based place among them, and their number ("conflict 2 of 5"); else -1.
    std::int32_t conflict = -1;
    std::int32_t conflict_count = 0;
    std::string written_path = {}; // the target of the Write (Written)
    // What a find step found (Found): "found in File 2, line 12", with " - search
    // wrapped" when it went on from the other end, or "not found: TEXT".
    std::string find_note = {};
    LineEnds line_ends = LineEnds::Other; // what the last Diff found; shown unless Other
    RunStage run_stage = RunStage::None; // a Diff running now
    std::int32_t run_percent = -1; // of run_stage when it has a measure, else -1
    bool run_with_base = false; // the running Diff compares the base with a file (run_stage is that run's)
    std::int32_t run_seconds = 0; // whole seconds the running Diff has taken
    bool faster_offered = false; // the faster comparison can be asked for (Ctrl+Shift+D)
    bool faster_comparison = false; // the tables shown come from the faster comparison
    // While the folder list is shown (path1 and path2 then its folders): its count,
    // "120 names so far" or "9 names, 3 differing"; empty otherwise.
    std::string folder_count = {};
    // The common base of a merge (view::BaseOutcome, counted from the picks as they
    // are now): shown when it decided the last Diff's differences, as "N resolved
    // from the base, M conflicts left", or "N resolved from the base, M conflicts
    // and U undone base picks left" once picks the base made were taken back.
    bool base_applied = false;
    std::int32_t resolved_from_base = 0; // differences picked as the base picked them
    std::int32_t conflicts_left = 0; // differences the base could not decide that Write waits for
    std::int32_t undone_base_picks = 0; // differences the base decided, unpicked since
    // While File 1 or File 2 loads: the bytes read of it so far, else -1.
    std::int64_t loading1 = -1;
    std::int64_t loading2 = -1;
    // A folder dropped on one pane that waits for one on the other:
    // "left folder PATH: drop a folder on the right pane"; empty otherwise.
    std::string dropped_folder = {};
    // The engine's ignore options that are on, for the next Diff: "ignoring case,
    // white space amount, blank lines".
    view::IgnoreOptions ignore = {};
    // Which files changed on disk since they were read: "File 2 changed on disk -
    // Ctrl+R: reload".
    bool changed1 = false;
    bool changed2 = false;
};

/// The caption: PROGRAM_CAPTION, then the files' names ("a.c and b.c"; a missing
/// file reads "(no File 1)" or "(no File 2)"; nothing when neither is loaded), which
/// of them looks binary ("File 1 looks binary", "File 1 and File 2 look binary"), the
/// event's text (a find step's note among them), the base's text, the line-ends
/// text, "faster comparison" when the tables come from it, the folder count, while a file loads how much of it has
/// come ("reading File 1: 1.2 GB - Esc: cancel"), and while a Diff runs what it is doing
/// ("comparing: reading 40%", "comparing: searching, 12 s"; once it compares the
/// base with a file, "comparing with the base: searching") with the keys that stop
/// or speed it ("Esc: cancel", "Ctrl+Shift+D: faster comparison"), joined by
/// CAPTION_SEPARATOR. Names are base
/// names, with as many of the parent folders as it takes to tell different paths
/// apart.
std::string compose_caption(const CaptionFacts& facts);

/// The shortest ends of path1 and path2, in whole path components, that tell them
/// apart: their base names, or more when the base names are equal and the paths
/// are not. Equal paths give equal base names.
std::pair<std::string, std::string> distinct_names(std::string_view path1, std::string_view path2);

/// Whether the differences of comparison's tables are only line ends, and which file
/// uses CR LF: each difference must pair as many lines on each side, line by line
/// equal once a final CR is dropped, with at least one line ending in CR on one side
/// only. The lines come from the line stores with the carriage returns their files
/// held (LineStore::carriage_returns); a line with a carriage return anywhere but at
/// its end counts as changed, since the store no longer tells where it stood. No
/// tables, or tables without differences, give Other.
LineEnds line_end_difference(const view::Comparison& comparison);

/// Whether line_end_difference finds only line ends.
bool differ_only_in_line_ends(const view::Comparison& comparison);

} // namespace shell
