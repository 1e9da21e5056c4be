// SPDX-License-Identifier: MIT
// The base's comparisons with both files, made off the window's thread by a Diff's
// worker or on the calling thread, and read back on the window's thread.
//
// Invariants:
//  (1) Examining the base shows nothing: what it found is shown, when it must be,
//      by base_lines on the window's thread, as a load there shows it.
//  (2) The worker writes m_file and the sides' reports and flags only in run, before
//      the Diff's worker sets its finished flag; the window's thread reads them only
//      after joining the worker.
//  (3) The worker makes the File 2 run only when the File 1 run left an output, and
//      no run once the cancel request is set: a run whose reading would not be
//      asked for is not made.
//  (4) Each side's private directory goes when its output has been read, or with
//      the object, whatever the run did.
//  (5) The base is read once: the lines examine_base counts and the bytes both
//      runs compare are the same bytes, even if the file changes meanwhile.
#include "view/merge/base_runs.h"

#include "view/comparison/comparison.h"
#include "view/comparison/engine_output.h"

#include "engine/alert.h"

#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace view {

namespace {

// What base_lines says of an examined base: its lines, or nothing after showing
// what a load of an unreadable one shows.
std::optional<LineNumber> lines_of(const BaseFile& file, const std::string& path)
{
    // The load meets the failure again and reports it as a load does (1); should the
    // file have become readable meanwhile, it still resolves nothing.
    if (file.state == BaseFile::State::Unreadable)
        load_text_file(path);
    if (file.state != BaseFile::State::Readable)
        return std::nullopt;
    return file.lines;
}

// Starts the progress afresh for the next engine run, which sets its own stages.
void restart_progress(engine::RunProgress* progress)
{
    if (!progress)
        return;
    progress->stage.store(engine::RunProgress::Starting, std::memory_order_relaxed);
    progress->done.store(0, std::memory_order_relaxed);
    progress->total.store(0, std::memory_order_relaxed);
}

class BaseComparedHere final : public BaseComparisons {
public:
    explicit BaseComparedHere(const Comparison& comparison)
        : m_comparison(comparison)
    {
    }
    std::optional<LineNumber> base_lines() override
    {
        return lines_of(examine_base(m_comparison.base_path), m_comparison.base_path);
    }
    EngineReading base_against(Pane pane) override
    {
        return read_comparison(m_comparison, m_comparison.base_path, m_comparison.record_of(pane).path);
    }

private:
    const Comparison& m_comparison;
};

} // namespace

BaseFile examine_base(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
        return {};
    // Read as a load reads it, so that its lines are the ones a load holds and its
    // bytes the ones the base's runs compare.
    FileReading reading = read_text_file(path);
    if (!reading.lines)
        return { BaseFile::State::Unreadable, 0, nullptr };
    return { BaseFile::State::Readable, reading.lines->line_count(), reading.lines->bytes() };
}

std::unique_ptr<BaseComparisons> compare_base_here(const Comparison& comparison)
{
    return std::make_unique<BaseComparedHere>(comparison);
}

BaseRuns::BaseRuns(std::string base_path, const std::string& path1, const std::string& path2,
    CompressSpaces compress_spaces, Search search, const EngineCall& diff_call, std::shared_ptr<EngineSession> session)
    : m_base_path(std::move(base_path))
    , m_session(std::move(session))
    , m_cancel_request(diff_call.cancel_request)
    , m_progress(diff_call.progress)
{
    const std::string* paths[2] = { &path1, &path2 };
    for (int i = 0; i < 2; ++i) {
        auto output = std::make_unique<TemporaryOutput>();
        if (!output->make())
            continue;
        Side& side = m_sides[i];
        // Only the hooks: the rest of the Diff's call belongs to other operands,
        // but for the bytes it holds of this side's file, which this run compares
        // as the Diff does; the base's bytes come with its examination in run.
        side.call.entry = diff_call.entry;
        side.call.cancel_request = diff_call.cancel_request;
        side.call.progress = diff_call.progress;
        if (diff_call.held_texts)
            side.held.file[1] = diff_call.held_texts->file[i];
        // The base is compared without the ignore options: what it decides picks
        // lines for the merge, so it sees every change, and under -B no left-out
        // hunk shifts its line mapping.
        side.call.arguments
            = comparison_arguments(compress_spaces, IgnoreOptions {}, search, output->file(), m_base_path, *paths[i]);
        side.call.reports = &side.reports;
        side.output = std::move(output);
    }
}

BaseRuns::~BaseRuns() = default;

void BaseRuns::run()
{
    restart_progress(m_progress);
    m_running.store(true, std::memory_order_relaxed);
    m_file = examine_base(m_base_path);
    if (m_file.state != BaseFile::State::Readable)
        return;
    for (Side& side : m_sides) {
        if (!side.output || (m_cancel_request && m_cancel_request->load()))
            return; // (3)
        // The base as it was read for its line count (5).
        side.held.file[0] = { m_file.bytes->data(), m_file.bytes->size() };
        side.call.held_texts = &side.held;
        restart_progress(m_progress);
        side.ran = true;
        try {
            m_session->run(side.call);
        } catch (const std::bad_alloc&) {
            // Building the argument vector itself ran out of memory.
            side.reports.push_back({ "virtual memory exhausted", ALERT_ERROR });
        }
        if (::access(side.output->file().c_str(), F_OK) != 0)
            return; // (3): reading this side fails, and the resolution stops there
    }
}

std::optional<LineNumber> BaseRuns::base_lines()
{
    return lines_of(m_file, m_base_path);
}

EngineReading BaseRuns::base_against(Pane pane)
{
    Side& side = m_sides[pane == Pane::Left ? 0 : 1];
    std::unique_ptr<TemporaryOutput> output = std::move(side.output); // (4)
    if (!output) {
        show_alert("tempnam: can't create file name ", ALERT_ERROR);
        return {};
    }
    if (!side.ran)
        return {};
    return read_reported_output(side.reports, output->file());
}

} // namespace view
