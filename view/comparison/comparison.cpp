// SPDX-License-Identifier: MIT
// The comparison object: its records, its tables' consistency, the forwarding of
// its window requests, and installing a file into File 1 or File 2.
//
// Invariant of installing (beside the comparison's own, view/comparison/comparison.h): loading
// either file leaves both records without tables, the pair not compared and both
// panes at row 0; a failed load changes nothing.
#include "view/comparison/comparison.h"

#include "engine/engine.h"
#include "view/comparison/window_hooks_internal.h"

#include <algorithm>
#include <cassert>

namespace view {

// Keeps the two file records and their four difference tables in step, and passes window requests
// on to the attached hooks, if there are any. install_file reads a file, reports the reading and
// only then changes state: it fills the record that record_of picks and calls
// release_difference_tables, which also ends what indexes the tables. tables_consistent checks the
// result.
FileRecord& Comparison::record_of(Pane pane)
{
    switch (pane) {
    case Pane::Left: return file1;
    case Pane::Right: return file2;
    }
    return file1;
}

const FileRecord& Comparison::record_of(Pane pane) const
{
    return const_cast<Comparison&>(*this).record_of(pane);
}

bool Comparison::has_difference_tables() const
{
    return file1.own_lines && file1.fillers && file2.own_lines && file2.fillers;
}

// The smaller own table sets the count, so an index below it is valid in both own tables even if
// their sizes differ.
DiffIndex Comparison::difference_count() const
{
    if (!has_difference_tables())
        return 0;
    return std::min(file1.own_lines->size(), file2.own_lines->size());
}

void Comparison::release_difference_tables()
{
    file1.own_lines.reset();
    file1.fillers.reset();
    file2.own_lines.reset();
    file2.fillers.reset();
    // Raised even when there were no tables to drop, so anything derived under the old number
    // counts as out of date.
    ++tables_generation;
    current_difference = -1;
    history.clear();
}

// Whether table ends with its terminator at size() and holds no other.
static bool ends_at_terminator(const DiffTable& table)
{
    auto& records = table.records();
    // size() stops at the first terminator, so a stray one breaks the sum: three differences need
    // four records, and a terminator at index 1 gives 1 + 1, not 4. The empty test must come
    // before back().
    return !records.empty() && records.back().is_end() && static_cast<std::size_t>(table.size()) + 1 == records.size();
}

bool Comparison::tables_consistent() const
{
    // A partial set, such as own lines without fillers, is inconsistent too.
    if (!has_difference_tables())
        return !file1.own_lines && !file1.fillers && !file2.own_lines && !file2.fillers;
    DiffIndex differences = file1.own_lines->size();
    // Pointers, because a braced list of the tables themselves would copy them.
    for (auto* table : { &*file1.own_lines, &*file1.fillers, &*file2.own_lines, &*file2.fillers }) {
        if (table->size() != differences || !ends_at_terminator(*table))
            return false;
    }
    return true;
}

EngineEntry Comparison::set_engine_entry(EngineEntry entry)
{
    // The entry in effect, not the raw field, so the caller gets engine::run_engine rather than
    // null when none was set.
    auto previous = engine_entry();
    m_engine_entry = entry;
    return previous;
}

EngineEntry Comparison::engine_entry() const
{
    return m_engine_entry ? m_engine_entry : &engine::run_engine;
}

void request_repaint(const Comparison& comparison, Pane pane, Background background)
{
    if (auto* hooks = comparison.window_hooks())
        hooks->repaint_pane(pane, background);
}

void request_repaint_both(const Comparison& comparison)
{
    request_repaint(comparison, Pane::Left, Background::Erase);
    request_repaint(comparison, Pane::Right, Background::Erase);
}

void request_scroll_range(const Comparison& comparison, int minimum, int maximum)
{
    if (auto* hooks = comparison.window_hooks())
        hooks->set_scroll_range(minimum, maximum);
}

void request_scroll_position(const Comparison& comparison, int position)
{
    if (auto* hooks = comparison.window_hooks())
        hooks->set_scroll_position(position);
}

LoadResult install_file(Comparison& comparison, Pane pane, const std::string& path)
{
    return install_file(comparison, pane, path, read_text_file(path));
}

LoadResult install_file(Comparison& comparison, Pane pane, const std::string& path, FileReading reading)
{
    // Taken now, because the next line moves reading away.
    bool cancelled = reading.refusal == ReadRefusal::Cancelled;
    auto store = report_reading(path, std::move(reading));
    if (!store)
        return cancelled ? LoadResult::Cancelled : LoadResult::Failed;
    FileRecord& record = comparison.record_of(pane);
    record.path = path;
    // Has to come before store is moved into the record.
    record.line_count = store->line_count();
    record.lines = std::move(store);
    // Drops the other record's tables too, since they describe the pair as it was before this
    // load.
    comparison.release_difference_tables();
    comparison.base_path.clear();
    comparison.base_verdicts = {};
    comparison.pair_compared = false;
    comparison.top_row = 0;
    comparison.shared_top_row = 0;
    assert(comparison.tables_consistent());
    return LoadResult::Loaded;
}

} // namespace view
