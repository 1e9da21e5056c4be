// SPDX-License-Identifier: MIT
// The installable sink behind show_alert. The sink is the program's error box, one
// per process by nature (the program installs it at start), shared by the engine and
// the view; a run whose reports must reach its caller instead carries a sink of its
// own (RunHooks::report). Apart from it, the engine keeps nothing between runs but
// its caller's session (between_runs.h).
#include "engine/alert.h"

#include <cstdio>
#include <utility>

namespace {

void write_to_standard_error(std::string_view text, int)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

AlertSink& installed_sink()
{
    // One per process by nature: the program's error box, installed at start.
    static AlertSink sink = write_to_standard_error;
    return sink;
}

} // namespace

void show_alert(std::string_view text, int kind)
{
    installed_sink()(text, kind);
}

AlertSink set_alert_sink(AlertSink sink)
{
    if (!sink)
        sink = write_to_standard_error;
    return std::exchange(installed_sink(), std::move(sink));
}
