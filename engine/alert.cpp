// The installable sink behind show_alert; the sink itself is kept with the engine's
// other process-wide hooks (between_runs.h).
#include "engine/alert.h"

#include "engine/between_runs.h"

#include <cstdio>
#include <utility>

static void write_to_standard_error(std::string_view text, int)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void show_alert(std::string_view text, int kind)
{
    const AlertSink& sink = engine::installed_alert_sink();
    if (!sink) {
        write_to_standard_error(text, kind);
        return;
    }
    sink(text, kind);
}

AlertSink set_alert_sink(AlertSink sink)
{
    AlertSink previous = std::exchange(engine::installed_alert_sink(), std::move(sink));
    if (!previous)
        previous = write_to_standard_error;
    return previous;
}
