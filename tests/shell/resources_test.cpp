// SPDX-License-Identifier: MIT
#include "shell/resources.h"

#include "expected_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace shell;
using Kind = MenuEntry::Kind;

// Flattens a menu to "label=command" lines, popups as "[title]" and separators "-".
void flatten(std::span<const MenuEntry> entries, std::vector<std::string>& out)
{
    for (auto& entry : entries) {
        switch (entry.kind) {
        case Kind::Item: out.push_back(std::string(entry.label) + "=" + std::to_string(entry.command)); break;
        case Kind::Separator: out.push_back("-"); break;
        case Kind::Popup:
            out.push_back("[" + std::string(entry.label) + "]");
            flatten(entry.children, out);
            break;
        }
    }
}

TEST(Resources, MenuLabelsAndCommandsAreExact)
{
    std::vector<std::string> flat;
    flatten(menu_1(), flat);
    EXPECT_EQ(flat, expected_menu_items());
}

TEST(Resources, RunsOfSpacesBeforeKeyNames)
{
    // The runs are easy to lose in an edit; count them where the label is defined.
    struct Case {
        const char* id;
        std::string_view label;
        std::size_t spaces;
    };
    auto bar = menu_1();
    // Separators count as children, so Diff is child 3 of File, after File 1, File 2 and a
    // separator. The two File labels have a space before their digit; substr(6) drops "File &",
    // leaving "1    Ctrl+F1", whose first run is the one to count.
    const Case cases[] = {
        { "1.1 popup Next", bar[0].children[0].label, 3 },
        { "1.2 popup Prev", bar[0].children[1].label, 3 },
        { "1.3 File 1 (after its own space)", bar[1].children[0].label.substr(6), 4 },
        { "1.4 File 2 (after its own space)", bar[1].children[1].label.substr(6), 4 },
        { "1.5 Diff", bar[1].children[3].label, 8 },
        { "1.6 Write", bar[1].children[5].label, 5 },
        { "1.7 Quit", bar[1].children[7].label, 7 },
        { "1.8 Search Next", bar[2].children[0].label, 4 },
        { "1.9 Search Prev", bar[2].children[1].label, 4 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto start = row.label.find(' ');
        ASSERT_NE(start, std::string_view::npos);
        auto end = row.label.find_first_not_of(' ', start);
        // For "&Next   Ctrl+N" the run starts at 5 and the key name at 8, which gives 3. A label
        // ending in spaces gives npos as the end, and the huge difference fails the comparison.
        EXPECT_EQ(end - start, row.spaces);
    }
}

TEST(Resources, AcceleratorTable)
{
    // The original seven in their order, then the commands beyond them; only the
    // last entry carries the last-entry flag.
    auto table = korva_acc();
    struct Expected {
        std::uint8_t flags;
        std::uint16_t key;
        int command;
    };
    const Expected expected[] = {
        { 0x09, 0x70, 101 }, { 0x09, 'D', 1 }, { 0x09, 'W', 2 }, { 0x09, 0x71, 102 }, { 0x09, 'N', 6 },
        { 0x09, 'P', 7 }, { 0x11, 'X', 3 }, { 0x09, 'I', 20 }, // Changes in lines, after the original entries
        // The merge commands, after the original entries.
        // Ctrl+B is Take Both of the current difference; Pick Both of all is in the menu.
        { 0x0D, 'N', 40 }, { 0x0D, 'P', 41 }, { 0x09, 'B', 72 }, { 0x09, 'K', 43 },
        { 0x09, 'L', 60 }, // Folder List, after the original entries
        { 0x0D, 'D', 51 }, // Faster Diff, after the original entries
        { 0x0D, 'O', 44 }, // Compare on open, after the original entries
        { 0x09, 'C', 120 }, // Copy
        { 0x0D, 'C', 121 }, // Copy Difference
        { 0x09, 'A', 122 }, // Select All
        { 0x09, 'F', 110 }, { 0x01, 0x72, 111 }, { 0x05, 0x72, 112 }, // Find, F3, Shift+F3
        { 0x0D, 'F', 140 }, { 0x0D, 'V', 141 }, // Compare Folders and Overview strip, after them
        // Reload, the first and last line, sideways together, the ignore options.
        { 0x09, 'R', 130 }, { 0x09, 0x24, 131 }, { 0x09, 0x23, 132 }, { 0x0D, 'H', 133 }, { 0x0D, 'I', 134 },
        { 0x0D, 'W', 135 }, { 0x0D, 'J', 136 },
        // The current difference and the history.
        { 0x11, 0x25, 70 }, { 0x11, 0x27, 71 }, { 0x11, 0x28, 72 },
        { 0x11, 0x08, 73 }, // Alt+Left, Right, Down, Backspace
        { 0x09, 'Z', 74 }, { 0x0D, 'Z', 75 }, { 0x09, 'Y', 75 }, { 0x09, 'U', 76 }, { 0x09, 'M', 80 },
        { 0x0D, 'B', 81 }, // Merged Result and Base Lines, after the original entries
        { 0x81, 0x1B, 50 }, // Cancel, after the original entries
    };
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].flags, expected[i].flags);
        EXPECT_EQ(table[i].key, expected[i].key);
        EXPECT_EQ(table[i].command, expected[i].command);
    }
}

TEST(Resources, AboutDialog)
{
    auto& dialog = about_dialog();
    EXPECT_EQ(dialog.caption, "About DUOSCAN");
    EXPECT_EQ(dialog.x, 132);
    EXPECT_EQ(dialog.y, 96);
    EXPECT_EQ(dialog.width, 183);
    EXPECT_EQ(dialog.height, 111);
    ASSERT_EQ(dialog.controls.size(), 4u);
    auto& ok = dialog.controls[0];
    EXPECT_EQ(ok.kind, DialogControl::Kind::DefaultPushButton);
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.text, "OK");
    EXPECT_EQ(dialog.controls[1].text, "DUOSCAN  1.2");
    // Skips the OK button; the rest are fixed texts, which share the id -1 because nothing needs
    // to address them.
    for (auto& control : dialog.controls.subspan(1)) {
        EXPECT_EQ(control.kind, DialogControl::Kind::CentredText);
        EXPECT_EQ(control.id, -1);
        EXPECT_FALSE(control.text.empty());
    }
}

TEST(Resources, IconIs32By32In16Colours)
{
    auto& icon = app_icon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.rows.size(), 32u);
    std::set<std::int32_t> colours;
    for (auto row : icon.rows) {
        ASSERT_EQ(row.size(), 32u);
        for (char letter : row) {
            auto colour = icon.colour_of(letter);
            // A space is a transparent pixel, so it is exempt from the palette check, but its
            // value still enters the set, hence 17 below rather than 16.
            if (letter != ' ') {
                EXPECT_NE(colour, -1) << "unknown palette letter " << letter;
            }
            colours.insert(colour);
        }
    }
    EXPECT_LE(colours.size(), 17u); // sixteen colours and transparency
    // The set holds only colours that pixels use, so a palette entry that no row draws would not
    // satisfy these two checks.
    EXPECT_TRUE(colours.contains(0x00FF00));
    EXPECT_TRUE(colours.contains(0xFFFF00));
}

} // namespace
