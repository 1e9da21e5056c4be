// SPDX-License-Identifier: MIT
// The engine run state and its services: reports, verdict lines, the output file
// and memory accounting.
//
// Invariants:
// (1) A run's output_file is null or an open stream; every close sets it null.
// (2) A report never cuts its text: formatting builds the whole string first.
// (3) output_failed and output_open_failed, once set in a run, stay set for the
//     rest of it.
#include "engine/run_state.h"

#include "engine/alert.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

// The output stream writes through a buffer of its own this large, so that a long
// script leaves in a few big writes.
static constexpr std::size_t OUTPUT_BUFFER_SIZE = 1 << 20;

IgnorePattern::~IgnorePattern()
{
    // regfree releases the fastmap as well, which is why it comes from malloc.
    regfree(&buffer);
}

RunState::RunState(BetweenRuns& session, const RunHooks& hooks)
    : CarriedSettings(std::move(static_cast<CarriedSettings&>(session)))
    , report_sink(hooks.report ? &hooks.report : nullptr)
    , output_stream_override(hooks.output_stream)
    , allocation_budget(hooks.allocation_budget)
    , cancel_request(hooks.cancel_request)
    , progress(hooks.progress)
    , held_texts(hooks.held_texts)
    , vector_sweeps(hooks.test.vector_sweeps)
    , narrow_line_starts_limit(hooks.test.narrow_line_starts_limit)
{
    session.exclusions.clear();
    session.output_path.clear();
}

RunState::~RunState()
{
    // The entry always closes its file; this only keeps a run abandoned by a test
    // from leaking its stream.
    if (output_file && output_file != output_stream_override)
        std::fclose(output_file);
}

void RunState::give_back(BetweenRuns& session)
{
    static_cast<CarriedSettings&>(session) = std::move(static_cast<CarriedSettings&>(*this));
    exclusions.clear();
    output_path.clear();
}

const char* add_ignore_pattern(RunState& run, std::string_view pattern)
{
    charge_allocation(run, sizeof(IgnorePattern) + 256 + pattern.size());
    auto node = std::make_unique<IgnorePattern>();
    node->text = std::string(pattern);
    node->buffer.fastmap = static_cast<char*>(std::malloc(256));
    if (!node->buffer.fastmap)
        memory_exhausted();
    node->buffer.translate = nullptr;
    const char* error = re_compile_pattern(pattern.data(), pattern.size(), &node->buffer);
    // The compiler already lets ^ and $ match beside a newline inside the text;
    // say so explicitly, since every -I test depends on it.
    node->buffer.newline_anchor = 1;
    node->compiled = error == nullptr;
    run.ignore_patterns.insert(run.ignore_patterns.begin(), std::move(node));
    return error;
}

bool matches_ignore_pattern(const RunState& run, const char* line, ByteCount length)
{
    if (length > ByteCount(INT32_MAX))
        length = INT32_MAX; // the searcher takes int lengths; longer lines are tested on their start
    for (auto& pattern : run.ignore_patterns) {
        if (!pattern->compiled)
            continue;
        int size = int(length);
        if (re_search(&pattern->buffer, line, size, 0, size, nullptr) >= 0)
            return true;
    }
    return false;
}

static std::string format_text(std::string_view format, std::string_view first, std::string_view second)
{
    std::string text;
    text.reserve(format.size() + first.size() + second.size());
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            char kind = format[i + 1];
            if (kind == 's') {
                text += used == 0 ? first : second;
                ++used;
                ++i;
                continue;
            }
            if (kind == '%') {
                text += '%';
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

/// Shows text through run's report sink, or the program's error box without one.
static void show_report(const RunState& run, std::string_view text)
{
    if (run.report_sink)
        (*run.report_sink)(text, ALERT_ERROR);
    else
        show_alert(text, ALERT_ERROR);
}

void report_message(const RunState& run, std::string_view format, std::string_view first, std::string_view second)
{
    show_report(run, format_text(format, first, second));
}

void report_serious_error(const RunState& run, std::string_view message)
{
    report_message(run, "%s", message);
}

void report_system_error(std::string_view name, int saved_errno)
{
    const char* reason = std::strerror(saved_errno);
    if (!reason || !*reason)
        reason = "Unknown error";
    std::string line;
    if (!name.empty()) {
        line += name;
        line += ": ";
    }
    line += reason;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void write_verdict(RunState& run, std::string_view format, std::string_view first, std::string_view second)
{
    if (!run.output_file)
        return;
    write_output(run, format_text(format, first, second));
}

void begin_pair_output(RunState& run)
{
    // The handle is always null here; a stream left open by mistake is closed
    // rather than leaked, so that it is never written after its pair.
    close_output_file(run);
}

OutputOpen open_output_file(RunState& run)
{
    if (run.output_file)
        return OutputOpen::Opened;
    if (!run.output_path_given && run.output_stream_override) {
        run.output_file = run.output_stream_override;
        return OutputOpen::Opened;
    }
    std::FILE* file = run.output_path.empty() ? nullptr : std::fopen(run.output_path.c_str(), "w");
    if (!file) {
        run.output_open_failed = true;
        show_report(run, "Can't open output file");
        return OutputOpen::Failed;
    }
    std::setvbuf(file, nullptr, _IOFBF, OUTPUT_BUFFER_SIZE);
    run.output_file = file;
    return OutputOpen::Opened;
}

void close_output_file(RunState& run)
{
    std::FILE* file = run.output_file;
    if (!file)
        return;
    run.output_file = nullptr;
    bool had_error = std::ferror(file) != 0;
    if (file == run.output_stream_override) {
        if (std::fflush(file) != 0 || had_error)
            run.output_failed = true;
        return;
    }
    if (std::fclose(file) != 0 || had_error)
        run.output_failed = true;
}

void flush_output_file(RunState& run)
{
    if (run.output_file && std::fflush(run.output_file) != 0)
        run.output_failed = true;
}

OutputFate finish_output_file(RunState& run)
{
    close_output_file(run);
    return run.output_failed ? OutputFate::Lost : OutputFate::Delivered;
}

void write_output(RunState& run, const char* data, std::size_t length)
{
    if (!run.output_file || length == 0)
        return;
    if (std::fwrite(data, 1, length, run.output_file) != length)
        run.output_failed = true;
}

void charge_allocation(RunState& run, std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (run.allocation_budget < 0)
        return;
    if (std::int64_t(bytes) > run.allocation_budget) {
        run.allocation_budget = 0;
        memory_exhausted();
    }
    run.allocation_budget -= std::int64_t(bytes);
}

void memory_exhausted()
{
    throw RunAbandoned { "virtual memory exhausted" };
}

} // namespace engine
