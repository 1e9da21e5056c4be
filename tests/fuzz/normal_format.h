// SPDX-License-Identifier: MIT
// A small reader of the engine's normal-format output for the fuzz targets and the
// tests: it checks every hunk against the two files it claims to describe and applies
// the hunks to file 0, so that a run without ignore options can be shown to turn
// file 0 into file 1 exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// The text that follows a line without a final newline: the line's bytes, then this.
inline constexpr std::string_view NO_NEWLINE_MARKER = "\n\\ No newline at end of file\n";

/// Splits bytes into lines, each with its newline; a last line without one is a line.
inline std::vector<std::string_view> split_lines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

/// What a check may rely on, from the options of the run.
struct OutputExpectations {
    char prefix_separator = ' '; // '\t' under -T
    bool markers = true; // the missing-newline marker is written (not under -B)
    bool exact_texts = true; // "<" and ">" lines are the files' bytes (not under -t)
    bool all_hunks = true; // no hunk was left out as ignorable (no -B, no -I)
    bool exact_common = true; // lines outside the hunks are equal (no -b -w -i -B -I)
    /// When lines outside the hunks are only equivalent (under -b -w -i), the form in
    /// which equivalent lines are equal; empty: not checked.
    std::function<std::string(std::string_view)> equivalent;
};

/// Checks output against file0 and file1 and, when everything holds, returns file 0
/// with the hunks applied in `applied`. On the first inconsistency returns its
/// description.
inline std::optional<std::string> check_normal_output(std::string_view output, std::string_view file0,
    std::string_view file1, const OutputExpectations& expect, std::string* applied = nullptr)
{
    auto lines0 = split_lines(file0);
    auto lines1 = split_lines(file1);
    const std::int64_t n0 = static_cast<std::int64_t>(lines0.size());
    const std::int64_t n1 = static_cast<std::int64_t>(lines1.size());
    std::string result;
    std::int64_t pos0 = 0; // lines of file 0 accounted for
    std::int64_t pos1 = 0; // lines of file 1 accounted for
    std::size_t at = 0; // read position in output
    const bool compare_common = expect.exact_common && expect.all_hunks;
    const bool compare_equivalent = !expect.exact_common && expect.all_hunks && expect.equivalent;
    auto common_lines_match = [&](std::string_view line0, std::string_view line1) {
        if (compare_common)
            return line0 == line1;
        if (compare_equivalent)
            return expect.equivalent(line0) == expect.equivalent(line1);
        return true;
    };

    auto fail = [&](const std::string& what) -> std::optional<std::string> {
        return what + " at output byte " + std::to_string(at);
    };
    // One range: a number without leading zeros, or "first,last" with last > first.
    auto read_number = [&](std::int64_t& value) {
        std::size_t begin = at;
        value = 0;
        while (at < output.size() && output[at] >= '0' && output[at] <= '9' && at - begin < 12)
            value = value * 10 + (output[at++] - '0');
        if (at == begin)
            return false;
        return !(output[begin] == '0' && at - begin > 1);
    };
    auto read_range = [&](std::int64_t& first, std::int64_t& last) {
        if (!read_number(first))
            return false;
        last = first;
        if (at < output.size() && output[at] == ',') {
            ++at;
            if (!read_number(last) || last <= first)
                return false;
        }
        return true;
    };
    // One printed line: prefix, bytes up to a newline, and the marker when the
    // line had none. Compared with the file's line when texts are exact.
    auto read_line = [&](char prefix, std::string_view expected) -> std::optional<std::string> {
        if (at + 2 > output.size() || output[at] != prefix || output[at + 1] != expect.prefix_separator)
            return fail(std::string("expected a line starting with '") + prefix + "'");
        at += 2;
        std::size_t end = output.find('\n', at);
        if (end == std::string_view::npos)
            return fail("printed line without a newline");
        std::string_view text = output.substr(at, end - at + 1);
        at = end + 1;
        bool unterminated = !expected.empty() && expected.back() != '\n';
        bool has_marker = output.substr(end).starts_with(NO_NEWLINE_MARKER);
        if (has_marker) {
            at = end + NO_NEWLINE_MARKER.size();
            text.remove_suffix(1);
        }
        if (expect.markers && has_marker != unterminated)
            return fail(unterminated ? "missing no-newline marker" : "unexpected no-newline marker");
        if (!expect.exact_texts)
            return std::nullopt;
        std::string_view compared = text;
        if (!has_marker && unterminated) {
            // Under -B the appended newline stays part of the printed line.
            if (compared.empty() || compared.back() != '\n')
                return fail("line text differs from its file");
            compared.remove_suffix(1);
        }
        if (compared != expected)
            return fail("line text differs from its file");
        return std::nullopt;
    };

    while (at < output.size()) {
        std::int64_t a0, b0, a1, b1;
        if (!read_range(a0, b0))
            return fail("bad file-0 range");
        if (at >= output.size())
            return fail("truncated command line");
        char letter = output[at++];
        if (!read_range(a1, b1))
            return fail("bad file-1 range");
        if (at >= output.size() || output[at] != '\n')
            return fail("command line does not end after its ranges");
        ++at;
        std::int64_t start0, count0, start1, count1;
        switch (letter) {
        case 'a':
            if (a0 != b0)
                return fail("an 'a' command with a file-0 range");
            start0 = a0, count0 = 0, start1 = a1 - 1, count1 = b1 - a1 + 1;
            break;
        case 'd':
            if (a1 != b1)
                return fail("a 'd' command with a file-1 range");
            start0 = a0 - 1, count0 = b0 - a0 + 1, start1 = a1, count1 = 0;
            break;
        case 'c': start0 = a0 - 1, count0 = b0 - a0 + 1, start1 = a1 - 1, count1 = b1 - a1 + 1; break;
        default: return fail("unknown command letter");
        }
        if (start0 < pos0 || start1 < pos1)
            return fail("hunks out of order or overlapping");
        if (start0 + count0 > n0 || start1 + count1 > n1)
            return fail("hunk beyond the end of a file");
        if (expect.all_hunks && start0 - pos0 != start1 - pos1)
            return fail("unequal common stretches before a hunk");
        for (std::int64_t i = 0; i < start0 - pos0; ++i) {
            std::string_view line = lines0[pos0 + i];
            if (expect.all_hunks && !common_lines_match(line, lines1[pos1 + i]))
                return fail("common line differs between the files");
            result += line;
        }
        for (std::int64_t i = 0; i < count0; ++i) {
            if (auto error = read_line('<', lines0[start0 + i]))
                return error;
        }
        if (count0 > 0 && count1 > 0) {
            if (!output.substr(at).starts_with("---\n"))
                return fail("missing separator");
            at += 4;
        }
        for (std::int64_t i = 0; i < count1; ++i) {
            if (auto error = read_line('>', lines1[start1 + i]))
                return error;
            result += lines1[start1 + i];
        }
        pos0 = start0 + count0;
        pos1 = start1 + count1;
    }
    if (expect.all_hunks && n0 - pos0 != n1 - pos1)
        return fail("unequal common stretches after the last hunk");
    for (std::int64_t i = pos0; i < n0; ++i) {
        if (expect.all_hunks && !common_lines_match(lines0[i], lines1[pos1 + (i - pos0)]))
            return fail("common line differs between the files");
        result += lines0[i];
    }
    if (applied)
        *applied = std::move(result);
    return std::nullopt;
}

} // namespace fuzz
