// SPDX-License-Identifier: MIT
// Normal-format output and the hunk analysis.
//
// Invariants:
// (1) A hunk is written whole or not at all: when the output file cannot be opened,
//     nothing of it is written.
// (2) Every printed line ends with a newline; a line that had none in its file is
//     followed by the marker line "\ No newline at end of file".
#include "engine/normal_output.h"

#include <charconv>

namespace engine {

// Turns a linked script of line changes into normal-format text, one hunk per change. The script
// loop isolates each change, the analysis turns it into line ranges and counts, and the printer
// writes the command line followed by the old and new lines. A hunk whose lines are all ignorable
// comes back with zero counts, so it prints nothing and does not count as a difference. The
// printer and the ignore checks reach the text through run.current_pair, which must be set first.
static const char NO_NEWLINE_MARKER[] = "\n\\ No newline at end of file\n";

namespace {

struct LineText {
    const char* begin;
    const char* end;
};

// The end is the start of the following line, so the last line depends on the guard entry in
// line_starts. The range includes the newline when there is one.
LineText line_text(const InputFile& file, LineIndex index)
{
    return { file.line_starts[std::size_t(index)], file.line_starts[std::size_t(index) + 1] };
}

bool line_is_ignorable(const RunState& run, const InputFile& file, LineIndex index)
{
    LineText line = line_text(file, index);
    // Blank means the newline is the very first byte, so a line holding only spaces does not pass.
    // The length test comes first so that an empty range is never read.
    if (run.ignore_blank_lines && line.begin < line.end && *line.begin == '\n')
        return true;
    if (run.ignore_patterns.empty())
        return false;
    ByteCount length = line.end - line.begin;
    if (length > 0 && line.end[-1] == '\n')
        --length; // the newline would let "^$" match at the end of any line
    return matches_ignore_pattern(run, line.begin, length);
}

void write_number(RunState& run, std::int64_t number)
{
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    write_output(run, digits, std::size_t(result.ptr - digits));
}

void print_range(RunState& run, char separator, const InputFile& file, LineIndex first, LineIndex last)
{
    std::int64_t first_number = std::int64_t(first) + file.head_lines + 1;
    std::int64_t last_number = std::int64_t(last) + file.head_lines + 1;
    if (last_number > first_number) {
        write_number(run, first_number);
        write_output(run, &separator, 1);
    }
    write_number(run, last_number);
}

void write_prefix(RunState& run, char prefix)
{
    char text[2] = { prefix, run.initial_tab ? '\t' : ' ' };
    write_output(run, text, 2);
}

void write_expanded(RunState& run, char prefix, const char* p, const char* end)
{
    std::FILE* out = run.output_file;
    std::int64_t column = 0;
    for (; p < end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\t': {
            // Tab stops are counted from the start of the line's text, not from the prefix: at
            // column 3 a tab becomes 5 spaces and the column moves to 8.
            std::int64_t spaces = 8 - column % 8;
            for (std::int64_t k = 0; k < spaces; ++k)
                std::putc(' ', out);
            column += spaces;
            break;
        }
        case '\b':
            // A backspace at column 0 is dropped, since it would move back over the prefix.
            if (column == 0)
                break;
            std::putc(c, out);
            --column;
            break;
        case '\r':
            std::putc(c, out);
            // Text after a carriage return would overwrite the prefix, so the prefix is written
            // again, except before a newline or at the end of the line.
            if (p + 1 < end && p[1] != '\n')
                write_prefix(run, prefix);
            column = 0;
            break;
        case '\v':
        case '\f': std::putc(c, out); break;
        default:
            std::putc(c, out);
            if (character_class[c] != CHAR_CONTROL)
                ++column;
            break;
        }
    }
}

void print_line(RunState& run, char prefix, const InputFile& file, LineIndex index)
{
    LineText line = line_text(file, index);
    write_prefix(run, prefix);
    if (run.expand_tabs)
        write_expanded(run, prefix, line.begin, line.end);
    else
        write_output(run, line.begin, std::size_t(line.end - line.begin));
    // The marker's own leading newline ends the unterminated line.
    if ((line.begin == line.end || line.end[-1] != '\n') && run.line_terminator == '\n')
        write_output(run, NO_NEWLINE_MARKER, sizeof NO_NEWLINE_MARKER - 1);
}

// Prints the hunk of change unless it is ignorable. Returns whether it counts as a
// difference, whether or not the output file could be opened for it.
bool print_hunk(RunState& run, const ChangeRecord& change)
{
    HunkSpan span = analyse_hunk(run, change);
    if (span.deletes == 0 && span.inserts == 0)
        return false;
    // The hunk is still a difference when it cannot be written, so the result stays true.
    if (open_output_file(run) == OutputOpen::Failed)
        return true;
    const InputPair& pair = *run.current_pair;
    print_range(run, ',', pair.file[0], span.first0, span.last0);
    char letter = span.inserts == 0 ? 'd' : span.deletes == 0 ? 'a' : 'c';
    write_output(run, &letter, 1);
    print_range(run, ',', pair.file[1], span.first1, span.last1);
    write_output(run, "\n", 1);
    if (span.deletes > 0) {
        for (LineIndex k = span.first0; k <= span.last0; ++k)
            print_line(run, '<', pair.file[0], k);
    }
    if (span.deletes > 0 && span.inserts > 0)
        write_output(run, "---\n", 4);
    if (span.inserts > 0) {
        for (LineIndex k = span.first1; k <= span.last1; ++k)
            print_line(run, '>', pair.file[1], k);
    }
    return true;
}

} // namespace

HunkSpan analyse_hunk(const RunState& run, const ChangeRecord& change)
{
    HunkSpan span;
    span.first0 = change.file0_start;
    span.first1 = change.file1_start;
    const ChangeRecord* last = &change;
    for (const ChangeRecord* c = &change; c; c = c->next_change) {
        span.deletes += c->file0_count;
        span.inserts += c->file1_count;
        last = c;
    }
    // A side with no lines gets last = first - 1, which print_range relies on.
    span.last0 = last->file0_start + last->file0_count - 1;
    span.last1 = last->file1_start + last->file1_count - 1;
    if (!run.ignore_blank_lines && run.ignore_patterns.empty())
        return span;

    const InputPair& pair = *run.current_pair;
    for (const ChangeRecord* c = &change; c; c = c->next_change) {
        // A single line that is not ignorable, on either side, keeps the whole hunk with its full
        // counts.
        for (LineIndex k = 0; k < c->file0_count; ++k) {
            if (!line_is_ignorable(run, pair.file[0], c->file0_start + k))
                return span;
        }
        for (LineIndex k = 0; k < c->file1_count; ++k) {
            if (!line_is_ignorable(run, pair.file[1], c->file1_start + k))
                return span;
        }
    }
    span.deletes = 0;
    span.inserts = 0;
    return span;
}

bool print_normal_script(RunState& run, const ChangeRecord* first)
{
    bool differs = false;
    for (const ChangeRecord* c = first; c; c = c->next_change) {
        // A hunk is one change: adjacent changes are never merged.
        ChangeRecord alone = *c;
        alone.next_change = nullptr;
        // print_hunk must stand on the left of ||, or later hunks would not be printed once one
        // had differed.
        differs = print_hunk(run, alone) || differs;
    }
    return differs;
}

} // namespace engine
