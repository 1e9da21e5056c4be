// SPDX-License-Identifier: MIT
// The main window's caption and the line-ends finding it reports.
#include "shell/caption.h"

#include "view/text/memory_budget.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

// The components of a path, split at "/" and "\" (a leading separator gives an
// empty first component, so the root shows when the whole path is needed).
std::vector<std::string_view> components_of(std::string_view path)
{
    // The parts are views into path, so the caller's text must outlive them. "/a/b.c" gives "",
    // "a" and "b.c"; an empty path gives one empty part, so the result is never empty.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t separator = path.find_first_of("/\\", start);
        // The rest after the last separator is added even when it is empty, so "dir/" ends in an
        // empty component.
        if (separator == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, separator - start));
        start = separator + 1;
    }
}

// The last count components, joined by "/".
std::string last_components(const std::vector<std::string_view>& parts, std::size_t count)
{
    // The clamp keeps the unsigned subtraction from wrapping: a count beyond the number of parts
    // gives the whole path. With 3 parts, count 2 starts at index 1 and count 5 at index 0.
    std::size_t first = parts.size() - std::min(count, parts.size());
    std::string joined;
    for (std::size_t i = first; i < parts.size(); ++i) {
        // Testing the index, not whether joined is empty, keeps the root: the parts "" and "a"
        // give "/a".
        if (i > first)
            joined += '/';
        joined += parts[i];
    }
    return joined;
}

// The written path named as the loaded files are: long enough to be told apart from
// each of them, so that a Write over File 1 reads as File 1 does.
std::string written_name(const CaptionFacts& facts)
{
    // A path paired with itself gives its base name, the shortest candidate to start from.
    std::string name = distinct_names(facts.written_path, facts.written_path).first;
    for (auto loaded : { facts.path1, facts.path2 }) {
        if (loaded.empty())
            continue;
        // Each candidate is an end of the same written path, so the longest one contains the
        // others and tells the path from both files. Written "/a/x.c" beside "/a/x.c" and "/b/x.c"
        // gives "x.c", then "a/x.c", and the latter is kept.
        auto against = distinct_names(facts.written_path, loaded).first;
        if (against.size() > name.size())
            name = against;
    }
    return name;
}

// An empty result makes compose_caption leave the part out, as with the other text helpers here.
std::string event_text(const CaptionFacts& facts)
{
    switch (facts.event) {
    case CaptionEvent::None: return {};
    case CaptionEvent::Compared:
        if (facts.difference_count == 0)
            return "identical";
        if (facts.difference_count == 1)
            return "1 difference";
        return std::to_string(facts.difference_count) + " differences";
    case CaptionEvent::WentTo:
        // A conflict index of 0 or more takes precedence over the difference index. Both are
        // 0-based and shown from 1: conflict 1 with a conflict_count of 5 reads "conflict 2 of 5".
        if (facts.conflict >= 0)
            return "conflict " + std::to_string(facts.conflict + 1) + " of " + std::to_string(facts.conflict_count);
        return "difference " + std::to_string(facts.difference + 1) + " of " + std::to_string(facts.difference_count);
    case CaptionEvent::Written: return "written to " + written_name(facts);
    case CaptionEvent::Found: return facts.find_note;
    }
    return {};
}

// A count with its noun, singular for 1.
std::string counted(std::int32_t count, std::string_view noun)
{
    // Zero takes the plural too: "0 conflicts".
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string base_text(const CaptionFacts& facts)
{
    if (!facts.base_applied)
        return {};
    // The word "left" is added last so that it covers both counts: "3 resolved from the base, 1
    // conflict and 2 undone base picks left".
    std::string text = std::to_string(facts.resolved_from_base) + " resolved from the base, "
        + counted(facts.conflicts_left, "conflict");
    // Write waits for the undone ones too: "0 conflicts left" must never stand beside them.
    if (facts.undone_base_picks > 0)
        text += " and " + counted(facts.undone_base_picks, "undone base pick");
    return text + " left";
}

std::string binary_text(const CaptionFacts& facts)
{
    if (facts.binary1 && facts.binary2)
        return "File 1 and File 2 look binary";
    // The case of both files has returned already, so exactly one flag is set inside this branch.
    if (facts.binary1 || facts.binary2)
        return facts.binary1 ? "File 1 looks binary" : "File 2 looks binary";
    return {};
}

std::string line_ends_text(LineEnds line_ends)
{
    switch (line_ends) {
    case LineEnds::Other: return {};
    case LineEnds::File1UsesCrLf: return "only line ends differ: File 1 uses CR LF";
    case LineEnds::File2UsesCrLf: return "only line ends differ: File 2 uses CR LF";
    case LineEnds::Mixed: return "only line ends differ: each file uses CR LF on some lines";
    }
    return {};
}

std::string ignore_text(const view::IgnoreOptions& ignore)
{
    std::string text;
    const std::pair<bool, const char*> options[] = {
        { ignore.letter_case, "case" },
        { ignore.space_amount, "white space amount" },
        { ignore.blank_lines, "blank lines" },
    };
    // The first option that is on brings "ignoring ", later ones a comma: case and blank lines
    // together read "ignoring case, blank lines".
    for (auto [on, name] : options) {
        if (on)
            text += (text.empty() ? "ignoring " : ", ") + std::string(name);
    }
    return text;
}

std::string changed_text(const CaptionFacts& facts)
{
    if (!facts.changed1 && !facts.changed2)
        return {};
    // Neither file changed has returned above, so the last choice means that only File 2 did.
    std::string files = facts.changed1 && facts.changed2 ? "File 1 and File 2" : facts.changed1 ? "File 1" : "File 2";
    return files + " changed on disk" + std::string(CAPTION_SEPARATOR) + "Ctrl+R: reload";
}

std::string load_text(const CaptionFacts& facts)
{
    std::string text;
    const std::pair<std::int64_t, const char*> loads[] = { { facts.loading1, "File 1" }, { facts.loading2, "File 2" } };
    for (auto [bytes, file] : loads) {
        // Only a negative count means not loading; 0 bytes is a load that has just begun and is
        // shown.
        if (bytes < 0)
            continue;
        // Each entry ends with the separator, so a second file or the closing key hint can follow
        // directly, and the hint appears once for both loads.
        text += "reading " + std::string(file) + ": " + view::byte_size_text(bytes) + std::string(CAPTION_SEPARATOR);
    }
    return text.empty() ? text : text + "Esc: cancel";
}

std::string run_text(const CaptionFacts& facts)
{
    // The text starts before the stage is known; RunStage::None discards it, whatever the other
    // run fields hold.
    std::string text = facts.run_with_base ? "comparing with the base" : "comparing";
    switch (facts.run_stage) {
    case RunStage::None: return {};
    case RunStage::Starting: break;
    case RunStage::Reading: text += ": reading"; break;
    case RunStage::Hashing: text += ": hashing"; break;
    case RunStage::Searching: text += ": searching"; break;
    }
    // 0% is shown, since only a negative value means no measure, while 0 seconds is left out
    // below. Searching with -1 percent and 12 seconds reads "comparing: searching, 12 s", then the
    // key hint.
    if (facts.run_percent >= 0)
        text += " " + std::to_string(facts.run_percent) + "%";
    if (facts.run_seconds > 0)
        text += ", " + std::to_string(facts.run_seconds) + " s";
    text += std::string(CAPTION_SEPARATOR) + "Esc: cancel";
    if (facts.faster_offered)
        text += std::string(CAPTION_SEPARATOR) + "Ctrl+Shift+D: faster comparison";
    return text;
}

// How two paired lines of a difference compare, line ends apart.
enum class PairedLines {
    Equal, // the same bytes and the same line end
    CrLfInFile1, // the same text; only File 1's line ends in CR
    CrLfInFile2, // the same text; only File 2's line ends in CR
    Changed, // the texts differ (or a CR inside a line hides how)
};

PairedLines compare_lines(
    const view::LineStore& left, view::LineNumber i, const view::LineStore& right, view::LineNumber j)
{
    auto crs1 = left.carriage_returns(i), crs2 = right.carriage_returns(j);
    // A carriage return inside either line is enough, even if both lines have one and their stored
    // texts match.
    if (crs1.inside || crs2.inside || left.line(i) != right.line(j))
        return PairedLines::Changed;
    // The texts are equal from here on, so only the final CR can differ; past this test exactly
    // one side has it.
    if (crs1.at_end == crs2.at_end)
        return PairedLines::Equal;
    return crs1.at_end ? PairedLines::CrLfInFile1 : PairedLines::CrLfInFile2;
}

// The number of lines of record's range when it lies within a store of line_count
// lines; -1 for no lines (DIFF_NONE) or a range outside the store.
std::int64_t range_size(const view::DiffRecord& record, view::LineNumber line_count)
{
    // Records are 1-based with an inclusive last line. These bounds are what keep the line lookups
    // in line_end_difference inside the store.
    if (record.is_none() || record.first < 1 || record.last < record.first || record.last > line_count)
        return -1;
    return std::int64_t { record.last } - record.first + 1;
}

} // namespace

std::pair<std::string, std::string> distinct_names(std::string_view path1, std::string_view path2)
{
    auto parts1 = components_of(path1), parts2 = components_of(path2);
    std::size_t longest = std::max(parts1.size(), parts2.size());
    std::size_t count = 1;
    // Equal paths never come apart, so without this test the loop would grow them to the full path
    // instead of the base name.
    if (path1 != path2) {
        // The bound matters for paths that differ only in their separators, such as "a/b" and
        // "a\b": their components are equal, and the loop ends at the full length. "/a/src/x.c"
        // and "/b/src/x.c" stop at count 3, giving "a/src/x.c" and "b/src/x.c".
        while (count < longest && last_components(parts1, count) == last_components(parts2, count))
            ++count;
    }
    return { last_components(parts1, count), last_components(parts2, count) };
}

std::string compose_caption(const CaptionFacts& facts)
{
    std::string caption(PROGRAM_CAPTION);
    // Skipping empty parts here keeps separators from doubling, so the calls below need no tests
    // of their own. Their order is the order in the caption.
    auto append = [&](const std::string& part) {
        if (part.empty())
            return;
        caption += CAPTION_SEPARATOR;
        caption += part;
    };
    if (!facts.path1.empty() || !facts.path2.empty()) {
        // A missing file's empty path counts as one empty component, so "/a/x.c" beside it shows
        // as "x.c"; the empty name itself is replaced below.
        auto [name1, name2] = distinct_names(facts.path1, facts.path2);
        append((facts.path1.empty() ? "(no File 1)" : name1) + " and " + (facts.path2.empty() ? "(no File 2)" : name2));
    }
    append(binary_text(facts));
    append(event_text(facts));
    append(base_text(facts));
    append(line_ends_text(facts.line_ends));
    if (facts.faster_comparison)
        append("faster comparison");
    append(ignore_text(facts.ignore));
    append(changed_text(facts));
    append(facts.folder_count);
    append(facts.dropped_folder);
    append(load_text(facts));
    append(run_text(facts));
    return caption;
}

LineEnds line_end_difference(const view::Comparison& comparison)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    // The tables and line stores are dereferenced only past this check.
    if (!comparison.has_difference_tables() || !file1.lines || !file2.lines)
        return LineEnds::Other;
    auto& own1 = *file1.own_lines;
    auto& own2 = *file2.own_lines;
    bool crlf_in_file1 = false, crlf_in_file2 = false;
    for (view::DiffIndex k = 0; k < own1.size(); ++k) {
        std::int64_t lines = range_size(own1[k], file1.lines->line_count());
        // A difference with lines on one side only has size -1 on the other and ends the search,
        // as do unequal sizes such as 3 against 2. The same k must mean the same difference in
        // both tables.
        if (lines < 0 || lines != range_size(own2[k], file2.lines->line_count()))
            return LineEnds::Other;
        for (std::int64_t n = 0; n < lines; ++n) {
            auto i = static_cast<view::LineNumber>(own1[k].first - 1 + n);
            auto j = static_cast<view::LineNumber>(own2[k].first - 1 + n);
            // One changed line settles the answer, while the two flags gather over all
            // differences, so CR LF in File 1 in one and in File 2 in another ends as Mixed.
            switch (compare_lines(*file1.lines, i, *file2.lines, j)) {
            case PairedLines::Equal: break;
            case PairedLines::CrLfInFile1: crlf_in_file1 = true; break;
            case PairedLines::CrLfInFile2: crlf_in_file2 = true; break;
            case PairedLines::Changed: return LineEnds::Other;
            }
        }
    }
    if (crlf_in_file1 && crlf_in_file2)
        return LineEnds::Mixed;
    if (crlf_in_file1)
        return LineEnds::File1UsesCrLf;
    // With neither flag set no line end differed, which includes tables without differences, so
    // the answer is Other.
    return crlf_in_file2 ? LineEnds::File2UsesCrLf : LineEnds::Other;
}

bool differ_only_in_line_ends(const view::Comparison& comparison)
{
    // Identical files give false as well, because Other also stands for no differences.
    return line_end_difference(comparison) != LineEnds::Other;
}

} // namespace shell
