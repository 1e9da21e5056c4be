// SPDX-License-Identifier: MIT
// The engine entry: one run per call. Makes a fresh run state, scans the options
// into it, checks for exactly two operands, hands them to the file-pair driver,
// closes the output file and gives the carried settings back to the caller's session.
//
// Invariants of a run:
//  (1) Everything a run allocates is owned by its run state or by a local; nothing
//      outlives the run except text_mode, exclusions and output_path, which go back
//      to the session on purpose (the caller's later runs use them). The run touches
//      no object outside its session and its call's hooks, so runs of different
//      sessions may run at the same time.
//  (2) The output file is closed when the entry returns, so runs never share a stream.
//  (3) A message shown while scanning never stops the scan; only a refused option or
//      a wrong operand count ends the run early, with RESULT_WRONG_USAGE.
#include "engine/engine.h"

#include "engine/directory.h"
#include "engine/driver.h"
#include "engine/option_scanner.h"
#include "engine/run_state.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

static bool is_digit(int code)
{
    return code >= '0' && code <= '9';
}

/// The -W check: decimal digits only, converted as a 16-bit signed number (so 40000
/// wraps negative), which must come out positive. Returns false for a bad width.
static bool convert_column_width(const char* text, int& column_width)
{
    std::uint16_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (!is_digit(static_cast<unsigned char>(*p)))
            return false;
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    }
    auto converted = static_cast<std::int16_t>(value);
    if (converted <= 0)
        return false;
    column_width = converted;
    return true;
}

bool convert_cost_limit(const char* text, std::int64_t& cost_limit)
{
    if (!text) {
        cost_limit = FAST_SEARCH_COST;
        return true;
    }
    std::int64_t value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p, ++digits) {
        if (!is_digit(static_cast<unsigned char>(*p)) || digits == 9)
            return false;
        value = value * 10 + (*p - '0');
    }
    if (value <= 0)
        return false;
    cost_limit = value;
    return true;
}

/// -X: appends every line of the file at path ("-" is standard input) to the
/// exclusion list. Failures are reported on standard error with the path; the scan
/// goes on.
static void add_exclusion_file(RunState& run, const char* path)
{
    ExclusionFileErrors errors = read_exclusion_file(path, run.exclusions, &run);
    if (errors.error)
        report_system_error(path, errors.error);
    if (errors.close_error)
        report_system_error(path, errors.close_error);
}

/// Adds one context-length digit. The previous option does not know where an element
/// ends, so -1 -2 builds 12 like -12, while -1 -a -2 gives the length twice.
static void add_context_digit(RunState& run, int digit, int previous_option)
{
    if (run.context_length == -1)
        run.context_length = 0;
    else if (!is_digit(previous_option))
        report_serious_error(run, "context length specified twice");
    // The length is set to 0 before the comparison, so only its overflow matters here.
    if (run.context_length <= (INT32_MAX - 9) / 10)
        run.context_length = run.context_length * 10 + digit;
}

/// Acts on one option code. Returns false for an option the engine does not accept.
static bool apply_option(RunState& run, int code, const char* argument, int previous_option, int& column_width)
{
    if (is_digit(code)) {
        add_context_digit(run, code - '0', previous_option);
        return true;
    }
    switch (code) {
    case 'a': run.text_mode = true; return true;
    case 'b':
        run.ignore_space_change = true;
        run.ignore_some_changes = true;
        return true;
    case 'B': run.ignore_blank_lines = true; return true;
    case 'H': run.speed_large_files = true; return true;
    case 'i': run.ignore_case = true; return true;
    case 'I':
        if (const char* error = add_ignore_pattern(run, argument))
            report_message(run, "%s: %s", argument, error);
        return true;
    case 'o':
        run.output_path = argument;
        run.output_path_given = true;
        return true;
    case 's': run.report_identical = true; return true;
    case 't': run.expand_tabs = true; return true;
    case 'T': run.initial_tab = true; return true;
    case 'w':
        run.ignore_all_space = true;
        run.ignore_some_changes = true;
        return true;
    case 'W':
        if (!convert_column_width(argument, column_width))
            report_serious_error(run, "column width must be a positive integer");
        return true;
    case 'x':
        charge_allocation(run, std::strlen(argument) + 1);
        run.exclusions.emplace_back(argument);
        return true;
    case 'X': add_exclusion_file(run, argument); return true;
    case FAST_SEARCH_OPTION: return convert_cost_limit(argument, run.search_cost_limit);
    default: return false;
    }
}

static int scan_and_compare(RunState& run, int argc, char** argv)
{
    // The width is checked but has no other use in this engine.
    int column_width = 130;
    int previous_option = -1;

    OptionScanner scanner;
    scanner.reset();
    scanner.report_sink = run.report_sink;
    for (;;) {
        int code = scanner.scan(argc, argv, SHORT_OPTIONS, engine_long_options());
        if (code == OPTIONS_DONE)
            break;
        if (!apply_option(run, code, scanner.argument, previous_option, column_width)) {
            report_message(run, "Wrong usage");
            return RESULT_WRONG_USAGE;
        }
        previous_option = code;
    }

    if (scanner.next_index != argc - 2) {
        report_message(run, "Wrong usage");
        return RESULT_WRONG_USAGE;
    }

    // The normal output style uses no context lines, whatever digits were given.
    run.context_length = 0;
    return compare_operands(run, nullptr, argv[argc - 2], nullptr, argv[argc - 1], 0);
}

RunReport run_engine(int argc, char** argv, BetweenRuns& session, const RunHooks& hooks)
{
    RunState run(session, hooks);
    if (argc < 1 || !argv) {
        report_message(run, "Wrong usage");
        run.give_back(session);
        return { RESULT_WRONG_USAGE, false, false };
    }
    int result = run_guarded(run, [&] { return scan_and_compare(run, argc, argv); });
    // (2): whatever the run did, its stream ends here; a failed write or close in
    // this run is reported once, and the result stands.
    OutputFate fate = finish_output_file(run);
    if (fate == OutputFate::Lost)
        report_serious_error(run, "write error");
    run.give_back(session);
    // A pair cancelled inside a directory walk ends the walk too, whatever the
    // rows before it found.
    if (run.cancelled)
        result = RESULT_CANCELLED;
    return { result, fate == OutputFate::Lost || run.output_open_failed, run.compared_as_binary };
}

} // namespace engine
