// SPDX-License-Identifier: MIT
// The comparison run and the Diff around it: the engine writes its normal-format
// output into a file in a private temporary directory, on a worker thread, and the
// window's thread reads it back into the four tables, removes it, and finishes the
// Diff on the installed tables (realignment, resolution from the base).
//
// Invariants:
//  (1) Only the engine creates the output file; the view only names it. A run that
//      writes nothing leaves no file, and the previous tables stay.
//  (2) The temporary directory and file are removed on every path out of a run.
//  (3) The previous tables are replaced only once the new output has been read whole.
//  (4) The worker reads only what the run copied at its start and writes only the
//      run's own results (reports, output file) before it has finished; the
//      window's thread reads them only after joining it.
//  (5) A cancelled run changes nothing of the comparison and shows nothing.
//  (6) The base's runs (base_runs.cpp) are the same worker's, after the Diff's own
//      run and before it has finished, in the same engine session: the Diff's cancel
//      request and progress cover them, their reports stay with them, and (4) and
//      (5) hold for them too.
//  (7) The steps after the installing act only on tables this run installed: a
//      failed run realigns nothing and resolves nothing, so the previous tables
//      keep their picks.
#include "view/running/diff_run.h"

#include "view/comparison/diff_table.h"
#include "view/comparison/engine_output.h"
#include "view/merge/base_runs.h"

#include "engine/alert.h"
#include "engine/engine.h"
#include "view/comparison/comparison.h"
#include "view/comparison/window_hooks_internal.h"
#include "view/merge/merge_steps.h"
#include "view/merge/realign.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace view {

void set_difference_tables(
    Comparison& comparison, std::optional<DiffTable> own_lines, std::optional<DiffTable> fillers, Pane pane)
{
    auto& record = comparison.record_of(pane);
    record.own_lines = std::move(own_lines);
    record.fillers = std::move(fillers);
    ++comparison.tables_generation;
    request_repaint(comparison, pane, Background::Erase);
}

static_assert(FILE_BYTES_PADDING >= engine::HELD_TEXT_PADDING, "a line store's bytes can be held texts");

void DiffRun::hold_loaded_bytes(const Comparison& comparison, const std::string& path1, const std::string& path2)
{
    const std::string* paths[] = { &path1, &path2 };
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        for (const FileRecord* record : { &comparison.file1, &comparison.file2 }) {
            if (!record->lines || record->path.empty() || record->path != *paths[i])
                continue;
            m_held_bytes[i] = record->lines->bytes();
            m_held_texts.file[i] = { m_held_bytes[i]->data(), m_held_bytes[i]->size() };
            m_call.held_texts = &m_held_texts;
            break;
        }
    }
}

std::unique_ptr<DiffRun> DiffRun::start(const Comparison& comparison, const std::string& path1,
    const std::string& path2, std::function<void()> notify, const DiffOptions& options)
{
    try {
        return start_worker(comparison, path1, path2, std::move(notify), options);
    } catch (const std::bad_alloc&) {
        show_alert("virtual memory exhausted", ALERT_ERROR);
    } catch (const std::system_error&) {
        // No thread could be made for the engine.
        show_alert("virtual memory exhausted", ALERT_ERROR);
    }
    return nullptr;
}

std::unique_ptr<DiffRun> DiffRun::start(const Comparison& comparison, Search search, std::function<void()> notify)
{
    DiffOptions options { search, comparison.base_path, OperandBytes::Loaded };
    return start(comparison, comparison.file1.path, comparison.file2.path, std::move(notify), options);
}

std::unique_ptr<DiffRun> DiffRun::start_worker(const Comparison& comparison, const std::string& path1,
    const std::string& path2, std::function<void()> notify, const DiffOptions& options)
{
    std::unique_ptr<DiffRun> run(new DiffRun);
    run->m_output = std::make_unique<TemporaryOutput>();
    if (!run->m_output->make()) {
        show_alert("tempnam: can't create file name ", ALERT_ERROR);
        return nullptr;
    }
    run->m_compress_spaces = comparison.compress_spaces_on;
    run->m_ignore = comparison.ignore;
    run->m_search = options.search;
    run->m_call.arguments = comparison_arguments(
        run->m_compress_spaces, run->m_ignore, run->m_search, run->m_output->file(), path1, path2);
    run->m_call.entry = comparison.engine_entry();
    run->m_session = comparison.engine_session();
    if (options.operands == OperandBytes::Loaded)
        run->hold_loaded_bytes(comparison, path1, path2);
    run->m_call.cancel_request = &run->m_worker.cancel_request();
    run->m_call.progress = &run->m_progress;
    run->m_call.reports = &run->m_reports;
    if (!options.base_path.empty())
        run->m_base = std::make_unique<BaseRuns>(
            options.base_path, path1, path2, run->m_compress_spaces, run->m_search, run->m_call, run->m_session);
    run->m_worker.start(
        [self = run.get()] {
            int result = engine::RESULT_TROUBLE;
            try {
                result = self->m_session->run(self->m_call).result;
            } catch (const std::bad_alloc&) {
                // Building the argument vector itself ran out of memory.
                self->m_reports.push_back({ "virtual memory exhausted", ALERT_ERROR });
            }
            // (6): identical files leave no difference for the base to decide.
            if (self->m_base && !self->cancelled() && result != engine::RESULT_SAME)
                self->m_base->run();
        },
        std::move(notify));
    return run;
}

DiffRun::~DiffRun()
{
    // Before any member the worker touches goes.
    m_worker.cancel();
    m_worker.join();
}

void DiffRun::cancel()
{
    m_worker.cancel();
}

DiffProgress DiffRun::progress() const
{
    DiffProgress progress;
    switch (m_progress.stage.load(std::memory_order_relaxed)) {
    case engine::RunProgress::Starting: progress.stage = DiffProgress::Stage::Starting; break;
    case engine::RunProgress::Reading: progress.stage = DiffProgress::Stage::Reading; break;
    case engine::RunProgress::Hashing: progress.stage = DiffProgress::Stage::Hashing; break;
    default: progress.stage = DiffProgress::Stage::Searching; break;
    }
    std::int64_t total = m_progress.total.load(std::memory_order_relaxed);
    std::int64_t done = m_progress.done.load(std::memory_order_relaxed);
    bool measured = progress.stage == DiffProgress::Stage::Reading || progress.stage == DiffProgress::Stage::Hashing;
    if (measured && total > 0)
        progress.percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
    progress.base = m_base && m_base->running();
    return progress;
}

EngineReading DiffRun::read_output()
{
    m_worker.join();
    // (2): whatever happens below, the directory goes when this returns.
    std::unique_ptr<TemporaryOutput> output = std::move(m_output);
    if (cancelled() || !output)
        return {}; // (5)
    return read_reported_output(m_reports, output->file());
}

RunResult DiffRun::install(Comparison& comparison)
{
    EngineReading reading = read_output();
    if (cancelled())
        return RunResult::Cancelled;
    if (!reading.read)
        return RunResult::Failed;
    comparison.release_difference_tables();
    comparison.base_verdicts = {};
    comparison.pair_compared = true;
    if (!reading.tables) {
        set_difference_tables(comparison, std::nullopt, std::nullopt, Pane::Left);
        set_difference_tables(comparison, std::nullopt, std::nullopt, Pane::Right);
        return RunResult::Compared;
    }
    set_difference_tables(comparison, std::move(reading.tables->own1), std::move(reading.tables->fill1), Pane::Left);
    set_difference_tables(comparison, std::move(reading.tables->own2), std::move(reading.tables->fill2), Pane::Right);
    assert(comparison.tables_consistent() && "the four tables describe the same differences");
    return RunResult::Compared;
}

DiffOutcome DiffRun::finish(Comparison& comparison)
{
    DiffOutcome outcome { install(comparison), m_search, {} };
    if (outcome.result == RunResult::Compared) { // (7)
        // Under -B the engine also leaves out hunks of empty lines (with or without -w).
        if (m_ignore.blank_lines)
            realign_left_out_blank_lines(comparison);
        else if (m_compress_spaces == CompressSpaces::On)
            realign_blank_lines(comparison);
        // The worker has compared the base with each file already (6).
        if (m_base)
            resolve_differences_from_base(comparison, *m_base);
        // The history the install started holds nothing of the Diff: the base's
        // picks are where a merge starts, and Undo takes back only what the user did.
    }
    outcome.base = base_outcome(comparison);
    // The base's temporary directories go now, not with the run.
    m_base.reset();
    return outcome;
}

EngineReading read_comparison(const Comparison& comparison, const std::string& path1, const std::string& path2)
{
    std::unique_ptr<DiffRun> run = DiffRun::start(comparison, path1, path2);
    return run ? run->read_output() : EngineReading {};
}

RunResult run_comparison(Comparison& comparison, const std::string& path1, const std::string& path2)
{
    std::unique_ptr<DiffRun> run = DiffRun::start(comparison, path1, path2);
    return run ? run->install(comparison) : RunResult::Failed;
}

DiffOutcome run_diff(Comparison& comparison, Search search)
{
    std::unique_ptr<DiffRun> run = DiffRun::start(comparison, search, {});
    if (!run)
        return { RunResult::Failed, search, base_outcome(comparison) };
    return run->finish(comparison);
}

} // namespace view
