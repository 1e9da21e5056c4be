// SPDX-License-Identifier: MIT
// A Diff, its engine runs on a worker thread so that the window stays alive while
// the engine compares: the window's thread starts it, may cancel it, watches how
// far it has come and, once it has ended, finishes it in one call: the output read
// back and installed, blank lines realigned under Compress spaces, the differences
// resolved from the base. run_diff makes the same Diff waiting for it.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/engine_call.h"
#include "view/merge/merge_decisions.h"
#include "view/running/worker.h"
#include "view/text/line_store.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace view {

class BaseRuns;
class TemporaryOutput;

/// How far a run has come, as the window shows it.
struct DiffProgress {
    enum class Stage {
        Starting, // before the engine reads: no measure
        Reading, // reading both files
        Hashing, // splitting and hashing their lines
        Searching, // the search for the differences: no measure
    };
    Stage stage = Stage::Starting;
    int percent = -1; // 0..100 of the stage where it has a measure, else -1
    bool base = false; // past the Diff's own run: comparing the base with a file (stage is that run's)
};

/// What a run compares for an operand that names a loaded file.
enum class OperandBytes {
    Loaded, // the bytes its line store holds (what the pane shows), kept alive by the run
    OnDisk, // the file as the engine reads it now
};

/// How a Diff runs, beyond Compress spaces, which the comparison holds.
struct DiffOptions {
    Search search = Search::Exact;
    // The common base the worker also compares with both files, unless they are
    // identical, to resolve the differences from it; empty for none.
    std::string base_path;
    OperandBytes operands = OperandBytes::OnDisk;
};

/// What a finished Diff tells the window to show.
struct DiffOutcome {
    RunResult result = RunResult::Failed;
    Search search = Search::Exact; // the search the run made
    BaseOutcome base; // what the base decided; not applied without a base or an installed result
};

/// One Diff's engine run. Start, cancel, watch and finish it on one thread (the
/// window's). The worker touches nothing of the comparison: it gets copies of the
/// paths (the base's too), the Compress spaces option, the engine entry and a hold
/// on the comparison's engine session at the start, and its only results are the
/// output files in private temporary directories, the engine's result code and the
/// reports the engine made, which stay with the run (the error box belongs to the
/// window's thread) until finish shows them. The base's runs are made in the same
/// session, after the Diff's own run, as runs of one comparison.
class DiffRun {
public:
    /// Starts comparing path1 with path2 as a Diff of comparison does, with its
    /// engine entry and Compress spaces as they are now. notify, when given, is
    /// called once on the worker when the engine has returned; it must be safe to
    /// call from that thread (posting a message to the window is) and must not call
    /// back into the run. Returns null after showing "tempnam: can't create file
    /// name " when no temporary directory can be made, or "virtual memory
    /// exhausted" when no worker can be made: the engine is not called.
    /// Search::CostLimited asks the engine for its cost-limited search (--fast): a
    /// correct change list that may show larger differences than the exact search.
    /// A base_path makes the worker go on, unless the files are identical, to
    /// compare that base with path1 and with path2 by the same engine and flags.
    /// operands says whether an operand that names a loaded file (File 1's or File
    /// 2's path) is compared as loaded, in the base's runs too, or as it is on disk.
    static std::unique_ptr<DiffRun> start(const Comparison& comparison, const std::string& path1,
        const std::string& path2, std::function<void()> notify = {}, const DiffOptions& options = {});

    /// Starts the window's Diff of comparison: File 1 against File 2 as loaded,
    /// with the comparison's base, as start above.
    static std::unique_ptr<DiffRun> start(const Comparison& comparison, Search search, std::function<void()> notify);

    /// Cancels and waits for the worker; the temporary directory goes with it.
    ~DiffRun();
    DiffRun(const DiffRun&) = delete;
    DiffRun& operator=(const DiffRun&) = delete;

    /// Asks the engine to stop; it returns within milliseconds. finish then
    /// changes nothing, whatever the engine had found.
    void cancel();
    bool cancelled() const { return m_worker.cancelled(); }
    /// True once the engine has returned (notify has been or is being called).
    bool finished() const { return m_worker.finished(); }
    /// Where the engine stands now.
    DiffProgress progress() const;
    /// Whether the run is the cost-limited search.
    bool fast() const { return m_search == Search::CostLimited; }
    /// The engine's argument vector, as the run was started with.
    const std::vector<std::string>& arguments() const { return m_call.arguments; }

    /// Waits for the engine, then, unless the run was cancelled, makes the rest of
    /// the Diff: shows the engine's reports in the error box and installs its
    /// output in comparison as run_comparison does; once installed, realigns the
    /// blank lines when the run ignored white space or blank lines (Compress spaces
    /// or Ignore blank lines as it was at the start) and resolves the differences from the base the worker compared.
    /// A cancelled run changes and shows nothing; a failed one (reported) keeps the
    /// previous tables and their picks. The temporary files and directories are
    /// removed in every case. Call once.
    DiffOutcome finish(Comparison& comparison);

    /// Waits for the engine and reads its output as finish does, without installing
    /// it (nothing read when the run was cancelled). Call once, instead of finish.
    EngineReading read_output();

private:
    friend RunResult run_comparison(Comparison& comparison, const std::string& path1, const std::string& path2);

    DiffRun() = default;
    static std::unique_ptr<DiffRun> start_worker(const Comparison& comparison, const std::string& path1,
        const std::string& path2, std::function<void()> notify, const DiffOptions& options);
    // The first step of finish, and all of run_comparison: reads the output back
    // and installs it.
    RunResult install(Comparison& comparison);
    // Hands the engine the loaded bytes of each operand that names a loaded file.
    void hold_loaded_bytes(const Comparison& comparison, const std::string& path1, const std::string& path2);

    std::unique_ptr<TemporaryOutput> m_output; // the private directory of the engine's output
    std::shared_ptr<EngineSession> m_session; // the comparison's, held until the worker ends
    EngineCall m_call;
    std::shared_ptr<const FileBytes> m_held_bytes[2]; // the loaded bytes of each operand, or null
    engine::HeldTexts m_held_texts; // m_call.held_texts when an operand is held
    CompressSpaces m_compress_spaces = CompressSpaces::Off; // the comparison's at the start
    IgnoreOptions m_ignore; // the comparison's at the start
    Search m_search = Search::Exact;
    engine::RunProgress m_progress;
    std::vector<EngineReport> m_reports; // written by the worker until it has finished
    std::unique_ptr<BaseRuns> m_base; // the base's runs after the Diff's own; null without a base
    Worker m_worker; // the engine's thread, its cancel request and finished flag
};

/// The window's Diff of comparison (DiffRun::start for the window, then finish),
/// waiting here for the engine instead of on a worker: the same runs, installing,
/// realignment and resolution. Failed after a reported failure to start.
DiffOutcome run_diff(Comparison& comparison, Search search = Search::Exact);

} // namespace view
