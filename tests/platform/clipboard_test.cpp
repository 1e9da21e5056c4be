// SPDX-License-Identifier: MIT
// The clipboard and the primary selection, read back through the layer on Qt's
// offscreen platform: bytes that are not UTF-8 survive, and other programs get text.
#include "test_window.h"

#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace platform;

namespace platform_test {
namespace {

TEST(Clipboard, BytesComeBackAsTheyWereSetOnBothTargets)
{
    const std::string cases[] = {
        "plain\n",
        "line one\r\nline two\nno end",
        std::string("zero\0byte", 9),
        "\xff\xfe not UTF-8 \xc3",
        "caf\xc3\xa9 \xe2\x82\xac",
        "",
    };
    for (UINT format : { CF_TEXT, CF_PRIMARY_TEXT }) {
        for (const std::string& bytes : cases) {
            SCOPED_TRACE(std::to_string(format) + ": " + bytes);
            ASSERT_TRUE(SetClipboardData(format, bytes));
            EXPECT_EQ(GetClipboardData(format), bytes);
        }
    }
}

TEST(Clipboard, TargetsAreApartAndOtherFormatsAreRefused)
{
    ASSERT_TRUE(SetClipboardData(CF_TEXT, "clipboard"));
    ASSERT_TRUE(SetClipboardData(CF_PRIMARY_TEXT, "primary"));
    EXPECT_EQ(GetClipboardData(CF_TEXT), "clipboard");
    EXPECT_EQ(GetClipboardData(CF_PRIMARY_TEXT), "primary");
    EXPECT_FALSE(SetClipboardData(7, "x"));
    EXPECT_EQ(GetClipboardData(7), std::nullopt);
    EXPECT_EQ(GetClipboardData(CF_TEXT), "clipboard");
}

// What another program reads is the text, a byte that starts no UTF-8 sequence as
// the Latin-1 character of its value; what it puts there comes back as UTF-8.
TEST(Clipboard, OtherProgramsExchangeText)
{
    ASSERT_TRUE(SetClipboardData(CF_TEXT, "caf\xc3\xa9 \xff"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("caf\xc3\xa9 \xc3\xbf"));

    clipboard->setText(QString::fromUtf8("from elsewhere \xe2\x82\xac"));
    EXPECT_EQ(GetClipboardData(CF_TEXT), "from elsewhere \xe2\x82\xac");
    auto* image_only = new QMimeData;
    image_only->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    clipboard->setMimeData(image_only);
    EXPECT_EQ(GetClipboardData(CF_TEXT), std::nullopt);
}

} // namespace
} // namespace platform_test
