// SPDX-License-Identifier: MIT
// The common base of a merge compared with both files: examined and compared by the
// engine off the window's thread (on a Diff's worker, after the Diff's own run), or
// on the calling thread where no window waits; then read back where the error box
// may be shown, in the order resolution from the base asks for it.
#pragma once

#include "view/comparison/diff_table.h"
#include "view/comparison/engine_call.h"
#include "view/comparison/file_record.h"
#include "view/comparison/window_hooks.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace view {

class Comparison;
class TemporaryOutput;

/// What examining the base found.
struct BaseFile {
    enum class State {
        Absent, // missing, not a regular file, or empty: it decides nothing and says nothing
        Unreadable, // a regular file that cannot be opened or read through
        Readable,
    };
    State state = State::Absent;
    LineNumber lines = 0; // Readable: the lines a load of the same bytes holds (LineStore)
    std::shared_ptr<const FileBytes> bytes; // Readable: those bytes, as a load holds them
};

/// Examines the file at path, reading it as a load does (read_text_file); shows
/// nothing, so it may run on any thread.
BaseFile examine_base(const std::string& path);

/// The base's line count and its comparison with each file, as resolution from the
/// base takes them: base_lines first, then base_against for File 1 and, if that was
/// read, for File 2. Call them on the window's thread, each once.
class BaseComparisons {
public:
    virtual ~BaseComparisons() = default;
    /// The base's lines; nothing when it is absent (shows nothing) or unreadable
    /// (shows the load's "Error opening file" box).
    virtual std::optional<LineNumber> base_lines() = 0;
    /// The base (first file) against the file of pane (second file), after showing
    /// the run's reports; read is false after a reported failure.
    virtual EngineReading base_against(Pane pane) = 0;
};

/// The base of comparison compared on the calling thread, which waits for each
/// engine run: for callers that have no Diff worker to wait for instead.
std::unique_ptr<BaseComparisons> compare_base_here(const Comparison& comparison);

/// The base's two runs of one Diff, made by the Diff's worker after the Diff's own
/// engine run and read back on the window's thread once the worker has ended.
class BaseRuns final : public BaseComparisons {
public:
    /// Prepares, on the window's thread, comparing base_path with path1 and with
    /// path2 with the Diff's flags, through diff_call's entry, cancel request and
    /// progress, with the bytes it holds for path1 and path2 (nothing else of that
    /// call), which must outlive the runs, in session (the comparison's, as the
    /// Diff's own run). A private output directory that cannot be made is reported
    /// by base_against, as a run on the window's thread reports it.
    BaseRuns(std::string base_path, const std::string& path1, const std::string& path2, CompressSpaces compress_spaces,
        Search search, const EngineCall& diff_call, std::shared_ptr<EngineSession> session);
    ~BaseRuns() override;
    BaseRuns(const BaseRuns&) = delete;
    BaseRuns& operator=(const BaseRuns&) = delete;

    /// On the worker, after the Diff's run: examines the base and, when it is
    /// readable, compares it with File 1 and then, if that run left an output, with
    /// File 2. Stops before any run once the cancel request is set. Call once.
    void run();
    /// Whether run has begun: the worker is past the Diff's own run.
    bool running() const { return m_running.load(std::memory_order_relaxed); }

    std::optional<LineNumber> base_lines() override;
    EngineReading base_against(Pane pane) override;

private:
    struct Side {
        EngineCall call; // the base against this side's file
        engine::HeldTexts held; // call.held_texts: the base's bytes, and the side's when the Diff holds them
        std::unique_ptr<TemporaryOutput> output; // null when no directory could be made
        std::vector<EngineReport> reports; // written by the worker during the call
        bool ran = false; // the worker made the call
    };
    std::string m_base_path;
    BaseFile m_file; // written by the worker in run
    Side m_sides[2]; // File 1, File 2
    std::shared_ptr<EngineSession> m_session; // the Diff's
    const std::atomic<bool>* m_cancel_request = nullptr; // the Diff's
    engine::RunProgress* m_progress = nullptr; // the Diff's
    std::atomic<bool> m_running { false };
};

} // namespace view
