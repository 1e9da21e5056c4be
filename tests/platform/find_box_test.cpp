// SPDX-License-Identifier: MIT
// The find box: each button, key and the frame's close become one posted WM_FINDMSG
// to the owner with the text and options in the record; it is modeless (the
// owner's messages go on while it is up); it closes once, lets the record go, and
// opens again with the record's text.
#include "test_window.h"

#include "platform/qt/qt_access.h"
#include "platform/test_input.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

class FindBox : public TestWindows {
protected:
    /// The WM_FINDMSG requests main has had, in order.
    std::vector<WPARAM> requests(HWND main)
    {
        std::vector<WPARAM> seen;
        for (const Seen& message : log().of(WM_FINDMSG, main)) {
            EXPECT_EQ(message.lparam, reinterpret_cast<LPARAM>(&m_record));
            seen.push_back(message.wparam);
        }
        return seen;
    }
    template <typename Widget> Widget* child(const char* name)
    {
        return qt::widget_of(m_record.box)->findChild<Widget*>(QString::fromLatin1(name));
    }
    FindRecord m_record;
};

TEST_F(FindBox, EveryRequestIsOnePostedMessageWithTheRecordFilledIn)
{
    HWND main = make_main();
    m_record.owner = main;
    m_record.find_what = "old";
    m_record.flags = FR_WHOLEWORD;
    HWND box = FindText(&m_record);
    ASSERT_TRUE(IsWindow(box));
    EXPECT_EQ(m_record.box, box);
    auto* text = child<QLineEdit>("findText");
    EXPECT_EQ(text->text(), QStringLiteral("old"));
    EXPECT_TRUE(child<QCheckBox>("wholeWord")->isChecked());
    pump(main);
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(text->selectedText(), QStringLiteral("old")); // typing replaces it
    QTest::keyClicks(text, "new");
    child<QCheckBox>("matchCase")->setChecked(true);
    child<QCheckBox>("regularExpression")->setChecked(true);
    EXPECT_TRUE(requests(main).empty()) << "the box tells its owner only when asked";

    struct Request {
        const char* what;
        std::function<void()> act;
        WPARAM request;
    };
    const Request table[] = {
        { "Find Next", [&] { child<QPushButton>("findNext")->click(); }, FR_FINDNEXT | FR_DOWN },
        { "Find Previous", [&] { child<QPushButton>("findPrevious")->click(); }, FR_FINDNEXT },
        { "Enter", [&] { pt::key_click(box, VK_RETURN); }, FR_FINDNEXT | FR_DOWN },
        { "F3", [&] { pt::key_click(box, 0x72); }, FR_FINDNEXT | FR_DOWN },
        { "Shift+F3", [&] { pt::key_click(box, 0x72, KEY_SHIFT); }, FR_FINDNEXT },
        { "Enter on Find Previous",
            [&] {
                child<QPushButton>("findPrevious")->setFocus();
                pt::key_click(box, VK_RETURN);
                text->setFocus();
            },
            FR_FINDNEXT },
    };
    for (const Request& row : table) {
        log().seen.clear();
        row.act();
        EXPECT_TRUE(requests(main).empty()) << row.what << ": posted, not sent";
        pump(main);
        EXPECT_EQ(requests(main), std::vector<WPARAM> { row.request }) << row.what;
        EXPECT_TRUE(IsWindow(box)) << row.what;
    }
    EXPECT_EQ(m_record.find_what, "new");
    EXPECT_EQ(m_record.flags, FR_MATCHCASE | FR_WHOLEWORD | FR_REGULAREXPRESSION);
}

TEST_F(FindBox, ClosingTellsTheOwnerOnceAndTheTextComesBack)
{
    HWND main = make_main();
    m_record.owner = main;
    const std::pair<const char*, std::function<void(HWND)>> closings[] = {
        { "Escape", [](HWND box) { pt::key_click(box, VK_ESCAPE); } },
        { "Close", [&](HWND) { child<QPushButton>("close")->click(); } },
        { "the frame", [](HWND box) { qt::widget_of(box)->close(); } },
    };
    std::string typed = "a";
    for (const auto& [what, close] : closings) {
        HWND box = FindText(&m_record);
        ASSERT_TRUE(IsWindow(box)) << what;
        EXPECT_EQ(child<QLineEdit>("findText")->text().toStdString(), typed.substr(0, typed.size() - 1)) << what;
        child<QLineEdit>("findText")->setText(QString::fromStdString(typed));
        // While it is up, the owner's messages go on: the box is modeless.
        log().seen.clear();
        PostMessage(main, WM_USER + 1, 0, 0);
        pump(main);
        EXPECT_EQ(log().of(WM_USER + 1, main).size(), 1u) << what;
        // FindText on an open box brings that box forward.
        EXPECT_EQ(FindText(&m_record), box) << what;
        close(box);
        pump(main);
        EXPECT_FALSE(IsWindow(box)) << what;
        EXPECT_EQ(m_record.box, nullptr) << what;
        EXPECT_EQ(requests(main), std::vector<WPARAM> { FR_DIALOGTERM }) << what;
        EXPECT_EQ(m_record.find_what, typed) << what;
        EXPECT_FALSE(SetFindNote(box, "x")) << what;
        typed += "b";
    }
}

} // namespace
} // namespace platform_test
