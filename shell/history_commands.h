// SPDX-License-Identifier: MIT
// The commands on the current difference and on the history: Take Left, Take
// Right, Take Both, Take Neither, Undo, Redo and the option "Go to the next
// conflict after a pick"; and the caption's share in every step, so that undo
// gives the caption back as it stood.
#pragma once

#include "shell/shell_state.h"

#include "view/comparison/current_difference.h"
#include "view/merge/takes.h"

#include <cstdint>

namespace shell {

/// Runs command when it is one of the above and returns true; false, doing nothing,
/// for any other command. Called inside a CaptionStep (run_difference_command).
bool run_history_command(MainWindowState& state, int command);

/// Sets "Go to the next conflict after a pick" and its check mark.
void set_after_take(MainWindowState& state, view::AfterTake after);

/// Made before a command that may record a step of the history, finished after it
/// (and after its caption step): a step the command kept then also restores the
/// caption's facts as they stood before it, and the Edit menu shows it.
class CaptionStep {
public:
    explicit CaptionStep(MainWindowState& state);
    CaptionStep(const CaptionStep&) = delete;
    CaptionStep& operator=(const CaptionStep&) = delete;
    void finish();

private:
    MainWindowState& m_state;
    CaptionFacts m_before;
    std::uint64_t m_steps_kept;
};

} // namespace shell
