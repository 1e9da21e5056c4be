// The comparison run: the engine writes its normal-format output into a file in a
// private temporary directory, which is read back into the four tables and removed.
//
// Invariants:
//  (1) Only the engine creates the output file; the view only names it. A run that
//      writes nothing leaves no file, and the previous tables stay.
//  (2) The temporary directory and file are removed on every path out of a run.
//  (3) The previous tables are replaced only once the new output has been read whole.
#include "view/diff_table.h"

#include "engine/alert.h"
#include "view/comparison.h"
#include "view/window_hooks_internal.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace view {

namespace {

// The private directory holding the engine's output file for one run.
class TemporaryOutput {
public:
    TemporaryOutput() = default;
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    ~TemporaryOutput()
    {
        if (m_directory.empty())
            return;
        ::unlink(m_file.c_str());
        ::rmdir(m_directory.c_str());
    }

    /// Makes the directory "diff" + unique suffix in TMP (else TMPDIR, else /tmp);
    /// false when it cannot be made.
    bool make()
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

    const std::string& file() const { return m_file; }

private:
    std::string m_directory;
    std::string m_file;
};

} // namespace

void set_difference_tables(Comparison& comparison, std::optional<DiffTable> own_lines, std::optional<DiffTable> fillers, Pane pane)
{
    auto& record = comparison.record_of(pane);
    record.own_lines = std::move(own_lines);
    record.fillers = std::move(fillers);
    ++comparison.tables_generation;
    request_repaint(comparison, pane, true);
}

static void run_engine(const Comparison& comparison, const std::string& output, const std::string& path1, const std::string& path2)
{
    std::vector<std::string> arguments { "diff", "-s", "-a" };
    if (comparison.compress_spaces_on)
        arguments.emplace_back("-w");
    arguments.insert(arguments.end(), { "-o", output, path1, path2 });
    std::vector<char*> vector;
    for (auto& argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    comparison.engine_entry()(static_cast<int>(arguments.size()), vector.data());
}

RunResult run_comparison(Comparison& comparison, const std::string& path1, const std::string& path2)
{
    try {
        TemporaryOutput output;
        if (!output.make()) {
            show_alert("tempnam: can't create file name ", ALERT_ERROR);
            return RunResult::Failed;
        }
        run_engine(comparison, output.file(), path1, path2);
        // Owned, so that running out of memory while reading still closes it (2).
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(output.file().c_str(), "rb"), &std::fclose);
        if (!stream) {
            show_alert("Could not open temporary file", ALERT_ERROR);
            return RunResult::Failed;
        }
        auto tables = read_engine_output(stream.get());
        bool read_failed = std::ferror(stream.get()) != 0;
        stream.reset();
        if (read_failed) {
            // A partly read output would silently drop differences.
            show_alert("Could not read temporary file", ALERT_ERROR);
            return RunResult::Failed;
        }
        comparison.release_difference_tables();
        if (!tables) {
            set_difference_tables(comparison, std::nullopt, std::nullopt, Pane::Left);
            set_difference_tables(comparison, std::nullopt, std::nullopt, Pane::Right);
            return RunResult::Compared;
        }
        set_difference_tables(comparison, std::move(tables->own1), std::move(tables->fill1), Pane::Left);
        set_difference_tables(comparison, std::move(tables->own2), std::move(tables->fill2), Pane::Right);
        assert(comparison.tables_consistent() && "the four tables describe the same differences");
        return RunResult::Compared;
    } catch (const std::bad_alloc&) {
        show_alert("virtual memory exhausted", ALERT_ERROR);
        return RunResult::Failed;
    }
}

} // namespace view
