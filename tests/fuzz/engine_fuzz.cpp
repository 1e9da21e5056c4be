// SPDX-License-Identifier: MIT
// Fuzz target: the engine entry on two arbitrary files under an arbitrary set of the
// options -a -b -w -i -B -t -T -H -s, --fast=2 and -I with a short pattern.
//
// Input: a header line, then file 0's bytes up to the first 0x1E byte, then file 1's.
// Each header letter a b w i B t T H s turns its option on, F turns on --fast=2 (a
// cost limit that settles nearly every search); an "I" makes the rest of the header
// (at most 8 bytes) the -I pattern.
//
// Properties (each broken one aborts with a description):
//  1. The run returns 0 or 1 and shows nothing, except the message of an -I pattern
//     that does not compile.
//  2. A result of 0 leaves an empty output file, or with -s one holding exactly the
//     identical-files verdict; without -b -w -i -B -I the two files are then byte-for-byte equal.
//  3. A binary verdict is exactly "Binary files P0 and P1 differ\n", comes only
//     without -a from files holding a zero byte, and only when the files differ.
//  4. Otherwise a result of 1 comes with hunks that describe the two files: ranges in
//     order and inside the files, "<" lines from file 0 and ">" lines from file 1
//     (tabs as written unless -t), the missing-newline marker exactly after a last
//     line without newline (not under -B), equal common stretches unless -B or -I
//     left hunks out, whose lines are equal, or equivalent under -b -w -i.
//  5. Without -b -w -i -B -I -t, applying the hunks to file 0 gives file 1 exactly,
//     and a result of 1 means the files differ.
//  6. The same run handed both files' bytes as held texts gives the same result and
//     output byte for byte, and leaves the held bytes as they were.
#include "fuzz_support.h"
#include "normal_format.h"

#include "engine/between_runs.h"
#include "engine/engine.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    bool text = false, space_change = false, all_space = false, ignore_case = false;
    bool blank_lines = false, expand_tabs = false, initial_tab = false, speed = false;
    bool report_identical = false, fast = false;
    bool has_pattern = false;
    std::string pattern;
};

Options parse_header(std::string_view header)
{
    Options options;
    for (std::size_t i = 0; i < header.size(); ++i) {
        switch (header[i]) {
        case 'a': options.text = true; break;
        case 'b': options.space_change = true; break;
        case 'w': options.all_space = true; break;
        case 'i': options.ignore_case = true; break;
        case 'B': options.blank_lines = true; break;
        case 't': options.expand_tabs = true; break;
        case 'T': options.initial_tab = true; break;
        case 'H': options.speed = true; break;
        case 's': options.report_identical = true; break;
        case 'F': options.fast = true; break;
        case 'I':
            options.has_pattern = true;
            // The engine sees the pattern as a C string: up to its first zero byte.
            options.pattern = std::string(header.substr(i + 1, 8));
            options.pattern.resize(std::min(options.pattern.size(), options.pattern.find('\0')));
            return options;
        default: break;
        }
    }
    return options;
}

/// The form in which two lines are equal exactly when the engine counts them equal
/// under -b, -w and -i: the final newline is dropped (kept under -i alone, where
/// lengths must match), -w drops the blank-like bytes, -b turns a run of spaces and
/// tabs into one space or, at the end of the line, into nothing, and -i folds A-Z.
std::string equivalent_form(std::string_view line, const Options& options)
{
    bool newline = !line.empty() && line.back() == '\n';
    if (newline)
        line.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (options.all_space) {
            if (c == 0x08 || c == 0x09 || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0)
                continue;
        } else if (options.space_change && (c == ' ' || c == '\t')) {
            while (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t'))
                ++i;
            if (i + 1 < line.size())
                out += ' ';
            continue;
        }
        if (options.ignore_case && c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        out += static_cast<char>(c);
    }
    if (newline && !options.all_space && !options.space_change)
        out += '\n';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parts = fuzz::split_input(input);
    std::string_view header = parts.header;
    std::string_view file0 = parts.first;
    std::string_view file1 = parts.second;
    Options options = parse_header(header);

    const std::string path0 = fuzz::scratch().file("file0");
    const std::string path1 = fuzz::scratch().file("file1");
    const std::string out = fuzz::scratch().file("out");
    fuzz::write_file(path0, file0);
    fuzz::write_file(path1, file1);
    unlink(out.c_str());

    std::vector<std::string> arguments { "diff" };
    if (options.text)
        arguments.push_back("-a");
    if (options.space_change)
        arguments.push_back("-b");
    if (options.all_space)
        arguments.push_back("-w");
    if (options.ignore_case)
        arguments.push_back("-i");
    if (options.blank_lines)
        arguments.push_back("-B");
    if (options.expand_tabs)
        arguments.push_back("-t");
    if (options.initial_tab)
        arguments.push_back("-T");
    if (options.speed)
        arguments.push_back("-H");
    if (options.fast)
        arguments.push_back("--fast=2");
    if (options.report_identical)
        arguments.push_back("-s");
    if (options.has_pattern) {
        arguments.push_back("-I");
        arguments.push_back(options.pattern);
    }
    for (const char* tail : { "-o", out.c_str(), path0.c_str(), path1.c_str() })
        arguments.push_back(tail);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The text flag outlives a run by design; a carry-over of its own for every
    // input compares it the same way whatever ran before it.
    engine::BetweenRuns carried;
    fuzz::alerts().clear();
    int result;
    {
        fuzz::QuietStandardError quiet;
        result = engine::run_engine(static_cast<int>(arguments.size()), argv.data(), carried).result;
    }

    // 1. Result and messages.
    if (result != 0 && result != 1)
        fuzz::property_broken("result %d, messages %s", result, fuzz::alerts().joined().c_str());
    for (auto& text : fuzz::alerts().texts()) {
        if (!(options.has_pattern && text.starts_with(options.pattern + ": ")))
            fuzz::property_broken("unexpected message [%s]", fuzz::printable(text).c_str());
    }

    std::string output;
    bool have_output = fuzz::read_file(out, output);

    // 6. Held texts.
    {
        std::string held0 = std::string(file0) + '\n' + std::string(std::size_t(engine::HELD_TEXT_PADDING - 1), '\0');
        std::string held1 = std::string(file1) + '\n' + std::string(std::size_t(engine::HELD_TEXT_PADDING - 1), '\0');
        const std::string before0 = held0, before1 = held1;
        engine::HeldTexts texts;
        texts.file[0] = { held0.data(), std::int64_t(file0.size()) };
        texts.file[1] = { held1.data(), std::int64_t(file1.size()) };
        engine::BetweenRuns held_carried;
        engine::RunHooks held_hooks;
        held_hooks.held_texts = &texts;
        unlink(out.c_str());
        // run_engine may have reordered the vector; it holds the same elements.
        int held_result;
        {
            fuzz::QuietStandardError quiet;
            held_result
                = engine::run_engine(static_cast<int>(arguments.size()), argv.data(), held_carried, held_hooks).result;
        }
        std::string held_output;
        bool have_held_output = fuzz::read_file(out, held_output);
        if (held_result != result || have_held_output != have_output || held_output != output)
            fuzz::property_broken("held texts gave %d [%s], files %d [%s]", held_result,
                fuzz::printable(held_output, 200).c_str(), result, fuzz::printable(output, 200).c_str());
        if (held0 != before0 || held1 != before1)
            fuzz::property_broken("held bytes written");
    }
    const bool ignores_changes = options.space_change || options.all_space || options.ignore_case || options.blank_lines
        || options.has_pattern;
    const bool differ = file0 != file1;

    // 2. No differences.
    if (result == 0) {
        std::string verdict = options.report_identical ? "Files " + path0 + " and " + path1 + " are identical\n" : "";
        if (!have_output || output != verdict)
            fuzz::property_broken(
                "result 0 with output %s[%s]", have_output ? "" : "(none) ", fuzz::printable(output).c_str());
        if (!ignores_changes && differ)
            fuzz::property_broken("result 0 for files that differ");
        return 0;
    }

    // 3. Binary verdict.
    if (output.starts_with("Binary files ")) {
        bool has_zero = file0.find('\0') != std::string_view::npos || file1.find('\0') != std::string_view::npos;
        if (output != "Binary files " + path0 + " and " + path1 + " differ\n")
            fuzz::property_broken("malformed binary verdict [%s]", fuzz::printable(output).c_str());
        if (options.text || !has_zero)
            fuzz::property_broken("binary verdict for text files");
        if (!differ)
            fuzz::property_broken("binary verdict for equal files");
        return 0;
    }

    // 4. Hunks that describe the two files.
    if (output.empty())
        fuzz::property_broken("result 1 without output");
    fuzz::OutputExpectations expect;
    expect.prefix_separator = options.initial_tab ? '\t' : ' ';
    expect.markers = !options.blank_lines;
    expect.exact_texts = !options.expand_tabs;
    expect.all_hunks = !options.blank_lines && !options.has_pattern;
    expect.exact_common = !ignores_changes;
    if (options.space_change || options.all_space || options.ignore_case)
        expect.equivalent = [&options](std::string_view line) { return equivalent_form(line, options); };
    std::string applied;
    if (auto error = fuzz::check_normal_output(output, file0, file1, expect, &applied))
        fuzz::property_broken("%s; output [%s]", error->c_str(), fuzz::printable(output, 400).c_str());

    // 5. The applier reproduces file 1.
    if (!ignores_changes && !options.expand_tabs) {
        if (!differ)
            fuzz::property_broken("result 1 for equal files");
        if (applied != file1)
            fuzz::property_broken("applied output gives [%s], not file 1", fuzz::printable(applied).c_str());
    }
    return 0;
}
