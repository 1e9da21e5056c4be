// SPDX-License-Identifier: MIT
// Fault injection on writing the settings: a sync or a rename that fails leaves the
// old settings file whole and nothing else in its folder, and says so in one line
// on the report stream, never in an error box.
#include "call_faults.h"

#include "alert_recorder.h"
#include "temp_dir.h"
#include "view/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

using namespace view;

TEST(SettingsFaults, FailedWriteLeavesTheOldFile)
{
    ScopedTempDir dir;
    std::string path = dir.at("settings");
    const std::string old_text = "options.line_numbers = on\nfuture.key = kept\n";
    Settings changed;
    changed.recent_pairs = { { "/a", "/b", PairKind::Files } };
    struct Case {
        const char* id;
        FileCall call;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        { "1 the sync of the new file", FileCall::Fsync, EIO, "Input/output error" },
        { "2 the rename into place", FileCall::Rename, ENOSPC, "No space left on device" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        write_file(path, old_text);
        std::FILE* report = std::tmpfile();
        AlertRecorder alerts;
        fail_file_call(row.call, row.error);
        bool saved = save_settings(path, changed, report);
        EXPECT_TRUE(disarm_file_call_fault());
        EXPECT_FALSE(saved);
        EXPECT_EQ(read_file(path), old_text);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string> { "settings" });
        std::rewind(report);
        char line[512] = {};
        std::size_t count = std::fread(line, 1, sizeof line - 1, report);
        std::fclose(report);
        EXPECT_EQ(std::string(line, count), "duoscan: settings file " + path + " not written: " + row.reason + "\n");
        EXPECT_TRUE(alerts.texts().empty());
    }
}
