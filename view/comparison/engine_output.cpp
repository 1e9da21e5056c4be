// SPDX-License-Identifier: MIT
// One engine run's output file: made only by the engine in a private directory
// that goes with its object, and read back whole after the run's reports are shown.
#include "view/comparison/engine_output.h"

#include "engine/alert.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>

namespace view {

TemporaryOutput::~TemporaryOutput()
{
    if (m_directory.empty())
        return;
    ::unlink(m_file.c_str());
    ::rmdir(m_directory.c_str());
}

bool TemporaryOutput::make()
{
    std::string base = "/tmp";
    for (const char* name : { "TMP", "TMPDIR" }) {
        const char* value = std::getenv(name);
        if (value && *value) {
            base = value;
            break;
        }
    }
    if (!base.ends_with('/'))
        base += '/';
    std::string pattern = base + "diffXXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    m_directory = pattern;
    // The directory is new and private, so this name cannot exist yet.
    m_file = m_directory + "/diff.out";
    return true;
}

std::vector<std::string> comparison_arguments(CompressSpaces compress_spaces, IgnoreOptions ignore, Search search,
    const std::string& output, const std::string& path1, const std::string& path2)
{
    std::vector<std::string> arguments = { "diff", "-s", "-a" };
    if (compress_spaces == CompressSpaces::On)
        arguments.emplace_back("-w");
    if (ignore.letter_case)
        arguments.emplace_back("-i");
    if (ignore.space_amount)
        arguments.emplace_back("-b");
    if (ignore.blank_lines)
        arguments.emplace_back("-B");
    if (search == Search::CostLimited)
        arguments.emplace_back("--fast");
    arguments.insert(arguments.end(), { "-o", output, path1, path2 });
    return arguments;
}

EngineReading read_reported_output(const std::vector<EngineReport>& reports, const std::string& file)
{
    for (const auto& report : reports)
        show_alert(report.text, report.kind);
    try {
        // Owned, so that running out of memory while reading still closes it (2).
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), &std::fclose);
        if (!stream) {
            show_alert("Could not open temporary file", ALERT_ERROR);
            return {};
        }
        auto tables = read_engine_output(stream.get());
        bool read_failed = std::ferror(stream.get()) != 0;
        stream.reset();
        if (read_failed) {
            // A partly read output would silently drop differences.
            show_alert("Could not read temporary file", ALERT_ERROR);
            return {};
        }
        return { true, std::move(tables) };
    } catch (const std::bad_alloc&) {
        show_alert("virtual memory exhausted", ALERT_ERROR);
        return {};
    }
}

} // namespace view
