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

static void print_message(std::string_view text, int)
{
    // Some engine messages carry their own final newline; never print a blank line.
    std::fputs("duoscan-diff: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
}

int main(int argc, char** argv)
{
    set_alert_sink(print_message);
    engine::output_stream_override = stdout;

    int result = engine::engine_main(argc, argv);

    // Output that did not reach its file (reported as "write error") must not pass
    // for a normal verdict.
    if (engine::run_state.output_failed)
        return 2;
    if (std::fflush(stdout) != 0) {
        print_message("write error", -1);
        return 2;
    }
    if (result == engine::RESULT_WRONG_USAGE)
        return 2;
    return result;
}
