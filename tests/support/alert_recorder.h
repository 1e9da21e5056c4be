// SPDX-License-Identifier: MIT
// Test helper: records every show_alert report while it lives, instead of showing it.
#pragma once

#include "engine/alert.h"

#include <string>
#include <vector>

struct RecordedAlert {
    std::string text;
    int kind;
    bool operator==(const RecordedAlert&) const = default;
};

class AlertRecorder {
public:
    AlertRecorder()
        : m_previous(set_alert_sink([this](std::string_view text, int kind) {
            m_alerts.push_back({ std::string(text), kind });
        }))
    {
    }
    ~AlertRecorder() { set_alert_sink(std::move(m_previous)); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    /// Every report so far, oldest first.
    const std::vector<RecordedAlert>& alerts() const { return m_alerts; }
    /// The texts alone, oldest first.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (auto& alert : m_alerts)
            result.push_back(alert.text);
        return result;
    }
    void clear() { m_alerts.clear(); }

private:
    std::vector<RecordedAlert> m_alerts;
    AlertSink m_previous;
};
