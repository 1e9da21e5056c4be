// The engine run state and its services: reports, verdict lines, the output file
// and memory accounting.
//
// Invariants:
// (1) run_state.output_file is null or an open stream; every close sets it null.
// (2) A report never cuts its text: formatting builds the whole string first.
// (3) output_failed, once set in a run, stays set until the next reset.
#include "engine/run_state.h"

#include "engine/alert.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

RunState run_state;
std::int64_t allocation_budget = -1;
std::FILE* output_stream_override = nullptr;

// The output stream writes through a buffer of its own this large, so that a long
// script leaves in a few big writes.
static constexpr std::size_t OUTPUT_BUFFER_SIZE = 1 << 20;

IgnorePattern::~IgnorePattern()
{
    // regfree releases the fastmap as well, which is why it comes from malloc.
    regfree(&buffer);
}

void reset_run_state()
{
    if (run_state.output_file)
        close_output_file();
    RunState fresh;
    fresh.text_mode = run_state.text_mode;
    fresh.exclusions = std::move(run_state.exclusions);
    fresh.output_path = std::move(run_state.output_path);
    fresh.output_path_given = run_state.output_path_given;
    run_state = std::move(fresh);
}

const char* add_ignore_pattern(std::string_view pattern)
{
    charge_allocation(sizeof(IgnorePattern) + 256 + pattern.size());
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
    run_state.ignore_patterns.insert(run_state.ignore_patterns.begin(), std::move(node));
    return error;
}

bool matches_ignore_pattern(const char* line, ByteCount length)
{
    if (length > ByteCount(INT32_MAX))
        length = INT32_MAX; // the searcher takes int lengths; longer lines are tested on their start
    for (auto& pattern : run_state.ignore_patterns) {
        if (!pattern->compiled)
            continue;
        int size = int(length);
        if (re_search(&pattern->buffer, line, size, 0, size, nullptr) >= 0)
            return true;
    }
    return false;
}

static std::string format_text(std::string_view format, std::string_view first,
    std::string_view second)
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

void report_message(std::string_view format, std::string_view first, std::string_view second)
{
    show_alert(format_text(format, first, second), -1);
}

void report_serious_error(std::string_view message)
{
    report_message("%s", message);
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

void write_verdict(std::string_view format, std::string_view first, std::string_view second)
{
    if (!run_state.output_file)
        return;
    write_output(format_text(format, first, second));
}

void begin_pair_output()
{
    // The handle is always null here; a stream left open by mistake is closed
    // rather than leaked, so that it is never written after its pair.
    close_output_file();
}

bool open_output_file()
{
    if (run_state.output_file)
        return true;
    if (!run_state.output_path_given && output_stream_override) {
        run_state.output_file = output_stream_override;
        return true;
    }
    std::FILE* file = run_state.output_path.empty() ? nullptr
                                                    : std::fopen(run_state.output_path.c_str(), "w");
    if (!file) {
        show_alert("Can't open output file", -1);
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, OUTPUT_BUFFER_SIZE);
    run_state.output_file = file;
    return true;
}

void close_output_file()
{
    std::FILE* file = run_state.output_file;
    if (!file)
        return;
    run_state.output_file = nullptr;
    bool had_error = std::ferror(file) != 0;
    if (file == output_stream_override) {
        if (std::fflush(file) != 0 || had_error)
            run_state.output_failed = true;
        return;
    }
    if (std::fclose(file) != 0 || had_error)
        run_state.output_failed = true;
}

void flush_output_file()
{
    if (run_state.output_file && std::fflush(run_state.output_file) != 0)
        run_state.output_failed = true;
}

bool finish_output_file()
{
    close_output_file();
    return !run_state.output_failed;
}

void write_output(const char* data, std::size_t length)
{
    if (!run_state.output_file || length == 0)
        return;
    if (std::fwrite(data, 1, length, run_state.output_file) != length)
        run_state.output_failed = true;
}

void charge_allocation(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (allocation_budget < 0)
        return;
    if (std::int64_t(bytes) > allocation_budget) {
        allocation_budget = 0;
        memory_exhausted();
    }
    allocation_budget -= std::int64_t(bytes);
}

void memory_exhausted()
{
    report_serious_error("virtual memory exhausted");
    throw RunAbandoned {};
}

} // namespace engine
