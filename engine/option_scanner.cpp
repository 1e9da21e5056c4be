// SPDX-License-Identifier: MIT
// The engine's option scanner.
//
// Invariants of a walk in MoveOperands mode:
//  (1) argv[first_skipped, last_skipped) is the block of operands skipped so far, in
//      their original relative order;
//  (2) argv[last_skipped, next_index) holds options (and their separate arguments)
//      taken since that block was skipped; before skipping further operands these are
//      rotated in front of the block, so options always gather at the front.
//  (3) When the walk ends, next_index is first_skipped: the first operand.
#include "engine/option_scanner.h"

#include "engine/alert.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace engine {

// Walks an argument vector, handing back one option per scan call and keeping its place in the
// scanner's fields between calls. A call goes on with a half-read short cluster if there is one;
// otherwise it deals with operands first, then passes the next element to the long-name or the
// letter lookup. Both lookups step next_index past what they consumed, and in MoveOperands mode
// the next call uses that gap to move the taken options in front of the operands. The vector must
// therefore stay the same from call to call. Row order in this table matters too, since long_index
// reports a row number.
const LongOption LONG_OPTIONS[48] = {
    { "ignore-blank-lines", ArgumentKind::None, nullptr, 'B' },
    { "context", ArgumentKind::Optional, nullptr, 'C' },
    { "ifdef", ArgumentKind::Required, nullptr, 'D' },
    { "show-function-line", ArgumentKind::Required, nullptr, 'F' },
    { "speed-large-files", ArgumentKind::None, nullptr, 'H' },
    { "ignore-matching-lines", ArgumentKind::Required, nullptr, 'I' },
    { "label", ArgumentKind::Required, nullptr, 'L' },
    { "file-label", ArgumentKind::Required, nullptr, 'L' },
    { "output-file", ArgumentKind::Required, nullptr, 'o' },
    { "new-file", ArgumentKind::None, nullptr, 'N' },
    { "entire-new-file", ArgumentKind::None, nullptr, 'N' },
    { "unidirectional-new-file", ArgumentKind::None, nullptr, 'P' },
    { "starting-file", ArgumentKind::Required, nullptr, 'S' },
    { "initial-tab", ArgumentKind::None, nullptr, 'T' },
    { "width", ArgumentKind::Required, nullptr, 'W' },
    { "text", ArgumentKind::None, nullptr, 'a' },
    { "ascii", ArgumentKind::None, nullptr, 'a' },
    { "ignore-space-change", ArgumentKind::None, nullptr, 'b' },
    { "minimal", ArgumentKind::None, nullptr, 'd' },
    { "ed", ArgumentKind::None, nullptr, 'e' },
    { "forward-ed", ArgumentKind::None, nullptr, 'f' },
    { "ignore-case", ArgumentKind::None, nullptr, 'i' },
    { "paginate", ArgumentKind::None, nullptr, 'l' },
    { "print", ArgumentKind::None, nullptr, 'l' },
    { "rcs", ArgumentKind::None, nullptr, 'n' },
    { "show-c-function", ArgumentKind::None, nullptr, 'p' },
    { "binary", ArgumentKind::None, nullptr, 'q' },
    { "brief", ArgumentKind::None, nullptr, 'q' },
    { "recursive", ArgumentKind::None, nullptr, 'r' },
    { "report-identical-files", ArgumentKind::None, nullptr, 's' },
    { "expand-tabs", ArgumentKind::None, nullptr, 't' },
    { "version", ArgumentKind::None, nullptr, 'v' },
    { "ignore-all-space", ArgumentKind::None, nullptr, 'w' },
    { "exclude", ArgumentKind::Required, nullptr, 'x' },
    { "exclude-from", ArgumentKind::Required, nullptr, 'X' },
    { "side-by-side", ArgumentKind::None, nullptr, 'y' },
    { "unified", ArgumentKind::Optional, nullptr, 'U' },
    { "left-column", ArgumentKind::None, nullptr, 129 },
    { "suppress-common-lines", ArgumentKind::None, nullptr, 130 },
    { "kelto-merge-assist", ArgumentKind::None, nullptr, 131 },
    { "old-line-format", ArgumentKind::Required, nullptr, 132 },
    { "new-line-format", ArgumentKind::Required, nullptr, 133 },
    { "unchanged-line-format", ArgumentKind::Required, nullptr, 134 },
    { "old-group-format", ArgumentKind::Required, nullptr, 135 },
    { "new-group-format", ArgumentKind::Required, nullptr, 136 },
    { "unchanged-group-format", ArgumentKind::Required, nullptr, 137 },
    { "changed-group-format", ArgumentKind::Required, nullptr, 138 },
    { nullptr, ArgumentKind::None, nullptr, 0 },
};

const LongOption* engine_long_options()
{
    // "fast" shares only its "f" with the rows above, and "--f" is ambiguous there
    // already ("file-label", "forward-ed").
    static const auto table = [] {
        // One row more than LONG_OPTIONS: 49 in all, with 47 copied to indexes 0-46, "fast" at 47
        // and the end row at 48. The copy stops before the old end row, which would otherwise hide
        // "fast" from the lookup.
        std::array<LongOption, std::size(LONG_OPTIONS) + 1> rows {};
        std::copy(std::begin(LONG_OPTIONS), std::end(LONG_OPTIONS) - 1, rows.begin());
        rows[rows.size() - 2] = { "fast", ArgumentKind::Optional, nullptr, FAST_SEARCH_OPTION };
        rows[rows.size() - 1] = { nullptr, ArgumentKind::None, nullptr, 0 };
        return rows;
    }();
    return table.data();
}

void OptionScanner::reset()
{
    // Zero is what makes the next scan set the skipped block, the cluster and the ordering afresh,
    // so they are not touched here.
    next_index = 0;
    argument = nullptr;
    messages_enabled = true;
}

// A lone "-" and an empty string count as operands. "--" counts as an option element, which is
// what stops the operand-skipping loop in front of it.
static bool is_option_element(const char* element)
{
    return element[0] == '-' && element[1] != '\0';
}

void OptionScanner::move_options_before_skipped(char** argv)
{
    // (2): argv[last_skipped, next_index) are options; bring them in front of (1).
    std::rotate(argv + first_skipped, argv + last_skipped, argv + next_index);
    // The block keeps its length and moves up by the number of options rotated. With "prog a b
    // -x", first_skipped 1, last_skipped 3 and next_index 4 become "prog -x a b" with 2, 4 and 4.
    first_skipped += next_index - last_skipped;
    last_skipped = next_index;
}

int OptionScanner::scan(
    int argc, char** argv, const char* short_options, const LongOption* long_options, int* long_index)
{
    argument = nullptr;

    const char* letters = short_options;
    if (*letters == '-' || *letters == '+')
        ++letters;
    // The colon is looked for after a leading '-' or '+', so an ordering mark and colon mode can
    // be combined.
    bool colon_mode = *letters == ':';

    if (next_index == 0) {
        next_index = 1;
        first_skipped = 1;
        last_skipped = 1;
        cluster = nullptr;
        // A leading '-' wins over the environment; POSIXLY_CORRECT counts as soon as it exists,
        // even with an empty value.
        if (short_options[0] == '-')
            ordering = Ordering::ReturnInOrder;
        else if (short_options[0] == '+' || std::getenv("POSIXLY_CORRECT"))
            ordering = Ordering::StopAtOperand;
        else
            ordering = Ordering::MoveOperands;
    }

    if (!cluster || *cluster == '\0') {
        // A caller that moved next_index back must not leave the block beyond it.
        last_skipped = std::min(last_skipped, next_index);
        first_skipped = std::min(first_skipped, next_index);

        if (ordering == Ordering::MoveOperands) {
            if (first_skipped != last_skipped && last_skipped != next_index)
                move_options_before_skipped(argv);
            else if (last_skipped != next_index)
                first_skipped = next_index;
            while (next_index < argc && !is_option_element(argv[next_index]))
                ++next_index;
            last_skipped = next_index;
        }

        if (next_index != argc && std::strcmp(argv[next_index], "--") == 0) {
            ++next_index;
            // next_index is already past "--", so the rotation carries "--" to the front with the
            // options. "prog a -- b" becomes "prog -- a b", and the walk ends with next_index 2.
            if (first_skipped != last_skipped && last_skipped != next_index)
                move_options_before_skipped(argv);
            else if (first_skipped == last_skipped)
                first_skipped = next_index;
            // Everything after "--" joins the block unread, even elements that begin with '-'.
            last_skipped = argc;
            next_index = argc;
        }

        if (next_index == argc) {
            if (first_skipped != last_skipped)
                next_index = first_skipped; // (3)
            return OPTIONS_DONE;
        }

        // Reached with an operand only in the other two modes, since MoveOperands has skipped them
        // all by now.
        if (!is_option_element(argv[next_index])) {
            if (ordering == Ordering::StopAtOperand)
                return OPTIONS_DONE;
            argument = argv[next_index++];
            return 1;
        }

        const char* element = argv[next_index];
        if (long_options && element[1] == '-') {
            cluster = element + 2;
            return scan_long_option(argc, argv, colon_mode, long_options, long_index);
        }
        cluster = element + 1;
    }

    return scan_short_option(argc, argv, letters, colon_mode);
}

int OptionScanner::scan_long_option(
    int argc, char** argv, bool colon_mode, const LongOption* long_options, int* long_index)
{
    // The name ends at the first '=', so "--label=a=b" gives the value "a=b".
    const char* name_end = std::strchr(cluster, '=');
    if (!name_end)
        name_end = cluster + std::strlen(cluster);
    std::size_t name_length = static_cast<std::size_t>(name_end - cluster);

    // An exact match wins at once; otherwise the first prefix match is the candidate
    // and any further prefix match makes the name ambiguous, whatever its value.
    const LongOption* found = nullptr;
    int found_index = 0;
    bool ambiguous = false;
    bool exact = false;
    for (int index = 0; long_options[index].name; ++index) {
        const LongOption& row = long_options[index];
        if (std::strncmp(row.name, cluster, name_length) != 0)
            continue;
        // A prefix match of equal length is the full name: "--exclude" is accepted although
        // "exclude-from" begins with it too.
        if (std::strlen(row.name) == name_length) {
            found = &row;
            found_index = index;
            exact = true;
            break;
        }
        if (!found) {
            found = &row;
            found_index = index;
        } else {
            // "--b" fits both "binary" and "brief" and is refused, although both rows return 'q'.
            ambiguous = true;
        }
    }

    // Done before any return, so a refused element is passed over as well and the next call starts
    // on a new one. name_end still points into the element's text.
    cluster = nullptr;
    ++next_index;

    if (ambiguous && !exact) {
        if (messages_enabled && report_sink)
            (*report_sink)(AMBIGUOUS_OPTION_MESSAGE, ALERT_ERROR);
        else if (messages_enabled)
            show_alert(AMBIGUOUS_OPTION_MESSAGE, ALERT_ERROR);
        unrecognised = 0;
        return OPTION_REFUSED;
    }
    // An unknown name is refused without a message; only ambiguity is reported from here.
    if (!found) {
        unrecognised = 0;
        return OPTION_REFUSED;
    }

    if (*name_end == '=') {
        if (found->argument == ArgumentKind::None) {
            unrecognised = found->value;
            return OPTION_REFUSED;
        }
        // "--label=" yields an empty argument, not a missing one, and so satisfies Required.
        argument = name_end + 1;
    } else if (found->argument == ArgumentKind::Required) {
        if (next_index >= argc) {
            unrecognised = found->value;
            return colon_mode ? ':' : OPTION_REFUSED;
        }
        // The next element is taken whatever it looks like, even when it begins with '-'.
        argument = argv[next_index++];
    }

    // Written only for an accepted option; a refusal leaves the caller's value untouched.
    if (long_index)
        *long_index = found_index;
    if (found->flag) {
        *found->flag = found->value;
        return 0;
    }
    return found->value;
}

int OptionScanner::scan_short_option(int argc, char** argv, const char* letters, bool colon_mode)
{
    char letter = *cluster++;
    const char* entry = std::strchr(letters, letter);
    // The last letter uses up the element. Until then next_index stays on it: "-ab" returns 'a'
    // with next_index unmoved, then 'b' with it advanced.
    if (*cluster == '\0')
        ++next_index;

    // A ':' in letters is only a marker, so "-:" is refused even though strchr finds it. After a
    // refusal the rest of the cluster is still scanned: "-zb" gives '?' and then 'b'.
    if (!entry || letter == ':') {
        unrecognised = static_cast<unsigned char>(letter);
        return OPTION_REFUSED;
    }

    // entry[2] is read only when entry[1] is ':', so the lookahead stays within the string's
    // terminator.
    if (entry[1] == ':') {
        bool optional = entry[2] == ':';
        if (*cluster != '\0') {
            // The rest of the cluster is the argument; its element is used up.
            argument = cluster;
            ++next_index;
        } else if (!optional) {
            // next_index was already stepped past this element above, so it designates the
            // candidate argument: "-C 5" takes "5" here, while "-C5" took it from the cluster.
            if (next_index >= argc) {
                unrecognised = static_cast<unsigned char>(letter);
                cluster = nullptr;
                return colon_mode ? ':' : OPTION_REFUSED;
            }
            argument = argv[next_index++];
        }
        cluster = nullptr;
    }
    // The cast keeps bytes above 127 positive; where char is signed, 0xFF would otherwise come
    // back as -1, which is OPTIONS_DONE.
    return static_cast<unsigned char>(letter);
}

} // namespace engine
