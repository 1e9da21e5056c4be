// SPDX-License-Identifier: MIT
// A find step on a worker thread, for a step that may read much of a large pair:
// the window's thread starts it, may cancel it (a new step, Escape, a closed find
// bar), and takes its answer once the worker says it has ended.
#pragma once

#include "view/find/find.h"
#include "view/running/worker.h"

#include <functional>
#include <memory>

namespace view {

/// One find step. Start, cancel, watch and take it on one thread (the window's).
/// The worker reads only what the run holds: the text taken from the comparison
/// and a pattern of its own. The cancel is seen between regions of a few hundred
/// kilobytes; the library's matcher cannot be stopped inside one search, which an
/// expression with nested repeats or back-references can make last seconds on a
/// long line, so keep a cancelled run until it has finished rather than destroy it
/// at once: the destructor waits.
class FindRun {
public:
    /// Starts find_step on text from from in direction, with pattern compiled again
    /// for the worker (a compiled expression serves one thread at a time). notify,
    /// when given, is called once on the worker when the step has ended, as for a
    /// LoadRun. Returns null when no thread can be made: the caller may then run
    /// find_step itself.
    static std::unique_ptr<FindRun> start(FindText text, const FindPattern& pattern, FindPoint from,
        Direction direction, std::function<void()> notify = {});

    /// Cancels and waits for the worker (a few milliseconds at most).
    ~FindRun();
    FindRun(const FindRun&) = delete;
    FindRun& operator=(const FindRun&) = delete;

    /// Asks the step to stop; result() is then Cancelled, even when the step had
    /// ended before.
    void cancel() { m_worker.cancel(); }
    bool cancelled() const { return m_worker.cancelled(); }
    /// True once the step has ended (notify has been or is being called).
    bool finished() const { return m_worker.finished(); }
    /// Waits for the step, then gives its answer.
    FindResult result();

private:
    FindRun() = default;

    FindText m_text;
    FindPattern m_pattern;
    FindPoint m_from {};
    Direction m_direction = Direction::Next;
    FindResult m_result; // written by the worker until it has finished
    Worker m_worker; // last: joined before the members it reads go
};

} // namespace view
