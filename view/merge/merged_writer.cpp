// SPDX-License-Identifier: MIT
// The merged-output writer: the unresolved check, the backup of a non-empty target,
// and the merged text itself, written line by line.
//
// Invariants:
//  (1) Writing never changes the view's state: tables, picks and line stores.
//  (2) A user's file is never truncated before its content is safe: the merged text
//      (or File 1's copy) is written beside the target and renamed over it only when
//      complete, the old target then becoming the backup (file_replace.cpp); a copy
//      onto File 1's own file is refused, and a source that cannot be opened leaves
//      the target as it was.
//  (3) Common lines always come from File 1; a difference contributes File 1's lines
//      when own1 is picked, then File 2's when own2 is picked (both only after Pick
//      Both, since every other pick clears the other side), else nothing.
//  (4) With line ends kept, the bytes of every line written are exactly the bytes of
//      that line in its file; the only bytes added are the line breaks after an
//      unended line that is not the last one written.
#include "view/merge/merged_writer.h"

#include "engine/alert.h"
#include "view/comparison/comparison.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/file_replace.h"
#include "view/merge/merge_decisions.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace view {

static bool write_bytes(std::FILE* stream, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

// One line of lines as output's rule ends it (4).
static bool write_line(MergedOutput& output, const LineStore& lines, LineNumber index)
{
    if (output.ends == MergedLineEnds::CrLf)
        return write_bytes(output.stream, lines.line(index)) && write_bytes(output.stream, "\r\n");
    if (output.break_due && !write_bytes(output.stream, line_end_text(output.added_break)))
        return false;
    std::string_view raw = lines.raw_line(index);
    output.break_due = raw.empty() || raw.back() != '\n';
    return write_bytes(output.stream, raw);
}

WriteResult write_line_range(MergedOutput& output, const LineStore& lines, LineNumber from, LineNumber to)
{
    from = std::max<LineNumber>(from, 0);
    to = std::min<LineNumber>(to, lines.line_count() - 1);
    for (LineNumber i = from; i <= to; ++i) {
        if (!write_line(output, lines, i))
            return WriteResult::NotWritten;
    }
    return WriteResult::Written;
}

namespace {

// Lowers an end index past the end of its file to the file's last line, with the
// warning shown at most once per merged text.
class RangeCheck {
public:
    LineNumber clamp(LineNumber end, LineNumber line_count)
    {
        if (end < line_count)
            return end;
        if (!m_warned)
            show_alert("There was an error in file differences.\nPlease check the output file", ALERT_ERROR);
        m_warned = true;
        return line_count - 1;
    }

private:
    bool m_warned = false;
};

} // namespace

WriteResult write_merged_text(const Comparison& comparison, std::FILE* stream, MergedLineEnds ends)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    static const LineStore no_lines;
    const LineStore& lines1 = file1.lines ? *file1.lines : no_lines;
    const LineStore& lines2 = file2.lines ? *file2.lines : no_lines;
    LineNumber count1 = std::max<LineNumber>(file1.line_count, 0);
    LineNumber count2 = std::max<LineNumber>(file2.line_count, 0);
    MergedOutput output { stream, ends };
    if (ends == MergedLineEnds::Kept)
        output.added_break = merged_line_end(lines1.line_end(), lines2.line_end());

    RangeCheck range_check;
    LineNumber next = 0;
    DiffIndex differences = comparison.difference_count();
    for (DiffIndex k = 0; k < differences; ++k) {
        LineNumber end = range_check.clamp(difference_first_line(file1, k) - 2, count1);
        if (write_line_range(output, lines1, next, end) == WriteResult::NotWritten)
            return WriteResult::NotWritten;
        next = difference_last_line(file1, k);
        auto& own1 = (*file1.own_lines)[k];
        auto& own2 = (*file2.own_lines)[k];
        bool left = own1.picked && !own1.is_none();
        bool right = own2.picked && !own2.is_none();
        if (left
            && write_line_range(output, lines1, own1.first - 1, range_check.clamp(own1.last - 1, count1))
                == WriteResult::NotWritten)
            return WriteResult::NotWritten;
        // Both picked (Pick Both): File 2's lines follow File 1's.
        if (right
            && write_line_range(output, lines2, own2.first - 1, range_check.clamp(own2.last - 1, count2))
                == WriteResult::NotWritten)
            return WriteResult::NotWritten;
    }
    if (write_line_range(output, lines1, next, count1 - 1) == WriteResult::NotWritten)
        return WriteResult::NotWritten;
    // A full device shows up when the buffer goes out, not at the write that filled it.
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return WriteResult::NotWritten;
    return WriteResult::Written;
}

std::string backup_path_for(const std::string& target)
{
    return target + ".bak";
}

// Whether a and b name the same existing file.
static bool same_file(const std::string& a, const std::string& b)
{
    struct stat first { };
    struct stat second { };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// Before any Diff: File 1's file, byte for byte, replaces the target.
static WriteResult copy_file1_to(const Comparison& comparison, const std::string& target)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    if (target == file1.path)
        return WriteResult::Written;
    if (target == file2.path)
        return WriteResult::NotWritten;
    // Another name for a loaded file is that file: File 1's already holds the copy
    // (and opening it for writing would empty it), File 2's is left alone as its
    // exact path is.
    if (same_file(target, file1.path))
        return WriteResult::Written;
    if (same_file(target, file2.path))
        return WriteResult::NotWritten;
    std::FILE* source = std::fopen(file1.path.c_str(), "rb");
    if (!source) {
        report_file_failure("Error opening file", file1.path, errno);
        return WriteResult::NotWritten;
    }
    // A failed write is the target's to report; a failed read is File 1's.
    auto copy = [source, &file1](std::FILE* output) {
        std::rewind(source);
        int error = copy_stream(source, output);
        if (error == 0 || !std::ferror(source))
            return error;
        report_file_failure("Error writing file", file1.path, error);
        return -1;
    };
    auto result = replace_file(target, nullptr, copy);
    std::fclose(source);
    return result == ReplaceResult::Replaced ? WriteResult::Written : WriteResult::NotWritten;
}

WriteResult write_merged_file(
    const Comparison& comparison, const std::string& target, Backup backup, MergedLineEnds ends)
{
    if (!comparison.has_difference_tables())
        return copy_file1_to(comparison, target);
    // The rule the Write command checks before its dialog and the caption counts.
    if (DiffIndex unresolved = unresolved_difference_count(comparison); unresolved > 0) {
        show_alert(unresolved_message(unresolved), ALERT_ERROR);
        return WriteResult::NotWritten;
    }
    return replace_with_merged(
        target, backup, [&comparison, ends](std::FILE* stream) { return write_merged_text(comparison, stream, ends); });
}

WriteResult replace_with_merged(
    const std::string& target, Backup backup, const std::function<WriteResult(std::FILE*)>& write)
{
    // replace_file's content writers answer 0 or the errno of the failed write.
    auto result = replace_file(target, backup == Backup::Keep ? backup_path_for : nullptr, [&write](std::FILE* stream) {
        errno = 0;
        if (write(stream) == WriteResult::Written)
            return 0;
        return errno != 0 ? errno : EIO;
    });
    if (result == ReplaceResult::WriteFailed)
        show_alert("Unable to merge files", ALERT_ERROR);
    return result == ReplaceResult::Replaced ? WriteResult::Written : WriteResult::NotWritten;
}

} // namespace view
