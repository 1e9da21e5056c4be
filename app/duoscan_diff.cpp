// duoscan-diff: the comparison engine as a command-line tool.
//   duoscan-diff [options] FILE1 FILE2
// Output goes to the -o file, or to standard output when no -o is given; the
// engine's messages go to standard error as "duoscan-diff: TEXT". The exit status
// is the engine's result (0 same, 1 different, 2 trouble), with wrong usage as 2.
#include "engine/alert.h"
#include "engine/engine.h"
#include "engine/run_state.h"

#include <cstdio>
#include <string_view>

// Set when the engine said that its output did not reach the output file.
static bool output_lost = false;

static void print_message(std::string_view text, int)
{
    if (text == "Can't open output file" || text == "write error")
        output_lost = true;
    // Some engine messages carry their own final newline; never print a blank line.
    std::fputs("duoscan-diff: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
}

int main(int argc, char** argv)
{
    set_alert_sink(print_message);
    // Without -o the engine writes here; standard output is flushed, never closed.
    engine::output_stream_override = stdout;

    int result = engine::engine_main(argc, argv);

    if (std::fflush(stdout) != 0 && !output_lost)
        print_message("write error", -1);
    // Lost output must not pass for a verdict: a script would take a cut-off list
    // of changes for the whole one.
    if (output_lost)
        return 2;
    if (result == engine::RESULT_WRONG_USAGE)
        return 2;
    return result;
}
