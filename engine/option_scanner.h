// SPDX-License-Identifier: MIT
// The engine's option scanner: walks an argument vector as a command-line program's
// would, returning short and long options one by one and moving the operands behind
// the options in the caller's vector. Written here rather than taken from the C
// library so that its messages and its ambiguity rule are exactly the engine's own.
#pragma once

#include "engine/alert.h"

namespace engine {

/// Whether a long option takes an argument.
enum class ArgumentKind {
    None = 0, // "--name" only; "--name=value" is refused
    Required = 1, // from "--name=value" or from the next element
    Optional = 2, // from "--name=value" only, never from the next element
};

/// One row of a long-option table; a table ends with a row whose name is null.
struct LongOption {
    const char* name; // full option name without the leading "--"; null ends the table
    ArgumentKind argument; // whether the option takes an argument
    int* flag; // when set, receives value and the scan returns 0; null in every engine row
    int value; // option letter, or a code 129-138 for options without a letter
};

/// The engine's long options, 47 rows in their fixed order, then the end row.
extern const LongOption LONG_OPTIONS[48];

/// Value of --fast, the cost-limited search; above every value of LONG_OPTIONS.
inline constexpr int FAST_SEARCH_OPTION = 139;

/// The table the entry scans: the 47 rows of LONG_OPTIONS, then the options this
/// engine adds (each named so that no abbreviation of a row before it changes its
/// meaning), then the end row.
const LongOption* engine_long_options();

/// The engine's option letters; a letter followed by ':' takes a required argument.
inline constexpr const char* SHORT_OPTIONS = "0123456789abBco:C:dD:efF:hHiI:lL:nNpPqrsS:tTuU:vwW:x:X:y";

/// Text of the one message the scanner ever shows (two blanks, no option name).
inline constexpr const char* AMBIGUOUS_OPTION_MESSAGE = "option  is ambiguous\n";

/// Returned by scan for an option it cannot accept.
inline constexpr int OPTION_REFUSED = '?';
/// Returned by scan when the options are exhausted.
inline constexpr int OPTIONS_DONE = -1;

/// How operands among the options are handled; chosen when a scan starts afresh.
enum class Ordering {
    StopAtOperand, // the first operand ends the options ('+' or POSIXLY_CORRECT)
    MoveOperands, // operands are moved behind the options (the default)
    ReturnInOrder, // each operand is returned as code 1 with it as the argument ('-')
};

/// State of one walk over an argument vector. reset() starts a new walk; scan() is
/// called until it returns OPTIONS_DONE, after which next_index designates the first
/// operand and the vector holds options (and their separate arguments) first, then
/// "--" if present, then the operands in their former relative order.
struct OptionScanner {
    int next_index = 0; // index of the next element to scan; 0 starts a walk afresh
    const char* argument = nullptr; // argument of the option just returned, or null
    bool messages_enabled = true; // whether the ambiguity message is shown
    const AlertSink* report_sink = nullptr; // where it is shown (borrowed); null: show_alert
    const char* cluster = nullptr; // rest of the short-option cluster being scanned, or null
    int first_skipped = 1; // index of the first operand skipped so far
    int last_skipped = 1; // one past the last operand skipped so far
    Ordering ordering = Ordering::MoveOperands; // set when a walk starts afresh
    int unrecognised = 0; // last option character that was refused

    /// Starts a new walk: next_index 0, no argument, messages enabled (the sink stays).
    void reset();

    /// Returns the next option's letter or value (0 when the row has a flag target),
    /// OPTION_REFUSED ('?') for an option it cannot accept (':' instead when a required
    /// argument is missing and short_options begins with ':'), 1 for an operand in
    /// ReturnInOrder mode, or OPTIONS_DONE. long_index, when given, receives the
    /// 0-based row of a long option found. Reorders argv in place in MoveOperands mode.
    int scan(
        int argc, char** argv, const char* short_options, const LongOption* long_options, int* long_index = nullptr);

private:
    int scan_long_option(int argc, char** argv, bool colon_mode, const LongOption* long_options, int* long_index);
    int scan_short_option(int argc, char** argv, const char* letters, bool colon_mode);
    void move_options_before_skipped(char** argv);
};

} // namespace engine
