// SPDX-License-Identifier: MIT
// The undo history's own bookkeeping: its steps, their sizes, the saved mark and the
// cap. What a step does to a comparison is in history_replay.cpp.
#include "view/comparison/history.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace view {

bool Step::changes_anything() const
{
    return !picks.empty() || !parts.empty();
}

std::size_t Step::byte_size() const
{
    std::size_t bytes
        = sizeof(Step) + label.capacity() + picks.capacity() * sizeof(PickRun) + parts.capacity() * sizeof(parts[0]);
    for (const auto& part : parts)
        bytes += part->byte_size();
    return bytes;
}

void History::clear()
{
    m_steps.clear();
    m_sizes.clear();
    m_applied = 0;
    m_dropped = 0;
    m_saved_at = 0;
    m_bytes = 0;
}

std::string_view History::undo_label() const
{
    return can_undo() ? std::string_view(m_steps[m_applied - 1].label) : std::string_view();
}

std::string_view History::redo_label() const
{
    return can_redo() ? std::string_view(m_steps[m_applied].label) : std::string_view();
}

bool History::push(Step step)
{
    if (m_replaying || !step.changes_anything())
        return false;
    while (m_steps.size() > m_applied) {
        m_bytes -= m_sizes.back();
        m_steps.pop_back();
        m_sizes.pop_back();
    }
    // The saved state stood on the redo side, which is gone.
    if (m_saved_at && *m_saved_at > m_dropped + m_applied)
        m_saved_at.reset();
    std::size_t bytes = step.byte_size();
    m_steps.push_back(std::move(step));
    m_sizes.push_back(bytes);
    m_bytes += bytes;
    ++m_applied;
    ++m_steps_kept;
    drop_oldest_over_limit();
    return true;
}

bool History::amend_newest(const std::function<void(Step&)>& amend)
{
    if (m_replaying || !can_undo() || can_redo())
        return false;
    amend(m_steps.back());
    m_bytes -= m_sizes.back();
    m_sizes.back() = m_steps.back().byte_size();
    m_bytes += m_sizes.back();
    // The newest step now holds more than it did when the state was saved after it.
    if (m_saved_at && *m_saved_at == m_dropped + m_applied)
        m_saved_at.reset();
    drop_oldest_over_limit();
    return true;
}

const Step* History::newest() const
{
    return can_undo() && !can_redo() ? &m_steps.back() : nullptr;
}

bool History::saved() const
{
    return m_saved_at && *m_saved_at == m_dropped + m_applied;
}

void History::mark_saved()
{
    m_saved_at = m_dropped + m_applied;
}

void History::set_byte_limit(std::size_t bytes)
{
    m_byte_limit = bytes;
    drop_oldest_over_limit();
}

void History::drop_oldest_over_limit()
{
    // The newest step stays whatever it holds (4); only undoable steps are kept
    // over redoable ones, since push drops the redo side first.
    while (m_bytes > m_byte_limit && m_steps.size() > 1 && m_applied > 0) {
        m_bytes -= m_sizes.front();
        m_steps.pop_front();
        m_sizes.pop_front();
        --m_applied;
        ++m_dropped;
        if (m_saved_at && *m_saved_at < m_dropped)
            m_saved_at.reset();
    }
}

} // namespace view
