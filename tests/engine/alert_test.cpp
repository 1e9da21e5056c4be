// SPDX-License-Identifier: MIT
#include "engine/alert.h"

#include "alert_recorder.h"

#include <gtest/gtest.h>

// The recorder's scope ends before the third alert, so "after" alone in outer shows two things:
// the recorder kept its alerts to itself, and its destructor put the earlier sink back.
TEST(Alert, RecorderSeesReportsAndRestoresPreviousSink)
{
    std::vector<std::string> outer;
    set_alert_sink([&](std::string_view text, int) { outer.emplace_back(text); });
    {
        AlertRecorder recorder;
        show_alert("Wrong usage", ALERT_ERROR);
        show_alert("careful", ALERT_WARNING);
        EXPECT_EQ(recorder.alerts(), (std::vector<RecordedAlert> { { "Wrong usage", -1 }, { "careful", -2 } }));
    }
    show_alert("after", ALERT_ERROR);
    EXPECT_EQ(outer, std::vector<std::string> { "after" });
    // The sink refers to the local outer, so it must be gone before the test returns.
    set_alert_sink(nullptr);
}
