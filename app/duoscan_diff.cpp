// SPDX-License-Identifier: MIT
// duoscan-diff: the comparison engine as a command-line tool.
//   duoscan-diff [options] FILE1 FILE2
//   duoscan-diff --help
//   duoscan-diff --version
// Output goes to the -o file, or to standard output when no -o is given; the
// engine's messages go to standard error as "duoscan-diff: TEXT". The exit status
// is the engine's result (0 same, 1 different, 2 trouble), with wrong usage as 2.
// On wrong usage the engine's own "Wrong usage" is followed by a line that names
// the option or operand at fault, found by walking the arguments with the engine's
// own option scanner, so the two can never disagree about what was given.
#include "engine/alert.h"
#include "engine/engine.h"
#include "engine/option_scanner.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

static constexpr const char* USAGE_TEXT = R"(Usage: duoscan-diff [OPTION]... FILE1 FILE2
Compare FILE1 and FILE2 line by line and write the differences as normal-format
change commands (2c2, < old, ---, > new). Two directories are compared name by
name; a file and a directory compare the file with the directory's entry of the
same name. FILE "-" is standard input.

  -a, --text, --ascii            treat every file as text
  -b, --ignore-space-change      ignore changes in the amount of white space
  -w, --ignore-all-space         ignore all white space
  -B, --ignore-blank-lines       ignore changes whose lines are all blank
  -i, --ignore-case              ignore case differences
  -I, --ignore-matching-lines=RE ignore changes whose lines all match RE
  -s, --report-identical-files   report when the two files are the same
  -t, --expand-tabs              expand tabs to spaces in the output
  -T, --initial-tab              start every text line of the output with a tab
  -H, --speed-large-files        speed up comparisons of large files
      --fast[=COST]              bound the work spent on each difference (COST,
                                 default 1024): much faster on moved or shuffled
                                 text; the differences are correct but may be
                                 larger than the smallest ones
  -o, --output-file=FILE         write the change commands to FILE
  -x, --exclude=PAT              leave names that match PAT out of a directory
                                 comparison
  -X, --exclude-from=FILE        the same for every pattern (one a line) of FILE
      --help                     show this help and exit
      --version                  show the version and exit

Long option names may be abbreviated while they stay unambiguous.
Exit status: 0 when the files do not differ, 1 when they do, 2 for trouble.
)";

// Option codes the engine acts on; every other code it answers with "Wrong usage".
static constexpr std::string_view ACCEPTED_OPTIONS = "0123456789abBHiIostTwWxX";

// Exit statuses: the engine's result, with wrong usage and lost output as trouble.
static constexpr int EXIT_SAME = engine::RESULT_SAME;
static constexpr int EXIT_TROUBLE = engine::RESULT_TROUBLE;

static void print_message(std::string_view text, int)
{
    // Some engine messages carry their own final newline; never print a blank line.
    std::fputs("duoscan-diff: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
}

/// What the arguments ask for, seen before the engine runs.
struct UsageCheck {
    bool help = false; // --help appeared among the options
    bool version = false; // --version (or an abbreviation of it) appeared among the options
    std::string problem; // the first option or operand the engine will refuse, or empty
};

/// The long option names that begin with name (as the scanner matches them), joined
/// as "--a, --b".
static std::string long_names_beginning_with(std::string_view name)
{
    std::string names;
    for (const engine::LongOption* row = engine::engine_long_options(); row->name; ++row) {
        if (std::string_view(row->name).substr(0, name.size()) != name)
            continue;
        names += names.empty() ? "--" : ", --";
        names += row->name;
    }
    return names;
}

/// Describes the option the scanner just refused; element is the element it stepped
/// over, or empty while a cluster of letters goes on.
static std::string describe_refused(const engine::OptionScanner& scanner, std::string_view element)
{
    if (element.starts_with("--")) {
        std::size_t equals = element.find('=');
        std::string_view name = element.substr(2, equals == std::string_view::npos ? equals : equals - 2);
        std::string shown = "'--" + std::string(name) + "'";
        if (scanner.unrecognised == 0) {
            std::string candidates = long_names_beginning_with(name);
            if (candidates.empty())
                return "unknown option " + shown;
            return "option " + shown + " is ambiguous: " + candidates;
        }
        if (equals != std::string_view::npos)
            return "option " + shown + " takes no argument";
        return "option " + shown + " needs an argument";
    }
    char letter = static_cast<char>(scanner.unrecognised);
    std::string shown = std::string("'-") + letter + "'";
    const char* entry = std::strchr(engine::SHORT_OPTIONS, letter);
    if (entry && letter != ':' && entry[1] == ':')
        return "option " + shown + " needs an argument";
    return "unknown option " + shown;
}

/// Walks a copy of the arguments with the engine's scanner and tables, silently.
static UsageCheck check_usage(int argc, char** argv)
{
    UsageCheck check;
    std::vector<char*> elements(argv, argv + argc);
    elements.push_back(nullptr);
    engine::OptionScanner scanner;
    scanner.reset();
    scanner.messages_enabled = false; // the engine shows its own message when it runs
    for (;;) {
        int long_index = -1;
        const engine::LongOption* long_options = engine::engine_long_options();
        int code = scanner.scan(argc, elements.data(), engine::SHORT_OPTIONS, long_options, &long_index);
        if (code == engine::OPTIONS_DONE)
            break;
        std::string problem;
        if (code == engine::OPTION_REFUSED) {
            // A refused long option or a used-up cluster has stepped over its element.
            std::string_view element;
            if (!scanner.cluster || !*scanner.cluster)
                element = elements[static_cast<std::size_t>(scanner.next_index) - 1];
            if (element == "--help") {
                check.help = true;
                continue;
            }
            problem = describe_refused(scanner, element);
        } else if (code == 'v' && long_index >= 0) {
            // The table's own "version" row, so that every abbreviation of it
            // resolves as it always did; the engine itself still refuses it.
            check.version = true;
            continue;
        } else if (code == engine::FAST_SEARCH_OPTION) {
            std::int64_t cost_limit = 0;
            if (!engine::convert_cost_limit(scanner.argument, cost_limit))
                problem = std::string("option '--fast' takes a positive number of at most 9 digits, not '")
                    + scanner.argument + "'";
        } else if (ACCEPTED_OPTIONS.find(static_cast<char>(code)) == std::string_view::npos || code > 127) {
            std::string shown = long_index >= 0 ? std::string("--") + long_options[long_index].name
                                                : std::string("-") + static_cast<char>(code);
            problem = "option '" + shown + "' is not supported";
        }
        if (check.problem.empty())
            check.problem = problem;
    }
    int operands = argc - scanner.next_index;
    if (!check.problem.empty() || operands == 2)
        return check;
    if (operands == 0)
        check.problem = "missing operands FILE1 and FILE2";
    else if (operands == 1)
        check.problem = std::string("missing operand after '") + elements[static_cast<std::size_t>(argc) - 1] + "'";
    else
        check.problem
            = std::string("extra operand '") + elements[static_cast<std::size_t>(scanner.next_index) + 2] + "'";
    return check;
}

/// Writes the answer to --help or --version: EXIT_SAME, or EXIT_TROUBLE after "write
/// error" when standard output refused it.
static int answer_on_standard_output(const char* text)
{
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0)
        return EXIT_SAME;
    print_message("write error", ALERT_ERROR);
    return EXIT_TROUBLE;
}

int main(int argc, char** argv)
{
    set_alert_sink(print_message);

    UsageCheck usage = argc > 0 ? check_usage(argc, argv) : UsageCheck {};
    if (usage.help)
        return answer_on_standard_output(USAGE_TEXT);
    if (usage.version)
        return answer_on_standard_output("duoscan-diff " DUOSCAN_VERSION "\n");

    // The process makes one run, in a session of its own. Without -o the engine
    // writes to standard output, which it flushes and never closes.
    engine::BetweenRuns session;
    engine::RunHooks hooks;
    hooks.output_stream = stdout;
    engine::RunReport report = engine::run_engine(argc, argv, session, hooks);

    bool output_lost = report.output_lost;
    if (std::fflush(stdout) != 0 && !output_lost) {
        print_message("write error", ALERT_ERROR);
        output_lost = true;
    }
    // Lost output must not pass for a verdict: a script would take a cut-off list
    // of changes for the whole one.
    if (output_lost)
        return EXIT_TROUBLE;
    if (report.result == engine::RESULT_WRONG_USAGE) {
        if (!usage.problem.empty())
            print_message(usage.problem, ALERT_ERROR);
        std::fputs("Try 'duoscan-diff --help' for more information.\n", stderr);
        return EXIT_TROUBLE;
    }
    return report.result;
}
