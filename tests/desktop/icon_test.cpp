// SPDX-License-Identifier: MIT
// The installed icon against the window's: every PNG of the hicolor theme, read
// by Qt's own decoder, and the scalable SVG, drawn square by square, show the
// picture that the main window carries as its icon.
#include "shell_fixture.h"

#include "platform/qt/qt_access.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

/// The main window's icon at 32 x 32 as Qt shows it, non-premultiplied ARGB.
QImage window_icon()
{
    shell::StartedProgram program = shell::start_program(test_instance(), nullptr);
    EXPECT_NE(program.main, nullptr);
    if (!program.main)
        return {};
    QIcon icon = platform::qt::frame_of(program.main)->windowIcon();
    QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    platform::DestroyWindow(program.main);
    platform::testing::run_pending();
    return image;
}

/// The picture scaled to size by area averaging with alpha weights, in floating
/// point: the slow, obvious model of what the export does in whole numbers.
QImage reference_scaled(const QImage& source, int size)
{
    QImage out(size, size, QImage::Format_ARGB32);
    double scale = static_cast<double>(source.width()) / size;
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            double area = 0, alpha = 0;
            std::array<double, 3> colour {};
            // Only the source pixels under the target pixel lend it anything.
            for (int sy = static_cast<int>(ty * scale); sy < std::min<double>(source.height(), (ty + 1) * scale);
                 ++sy) {
                double wy = std::max(0.0, std::min(sy + 1.0, (ty + 1) * scale) - std::max<double>(sy, ty * scale));
                for (int sx = static_cast<int>(tx * scale); sx < std::min<double>(source.width(), (tx + 1) * scale);
                     ++sx) {
                    double wx = std::max(0.0, std::min(sx + 1.0, (tx + 1) * scale) - std::max<double>(sx, tx * scale));
                    QRgb p = source.pixel(sx, sy);
                    double a = wx * wy * qAlpha(p);
                    area += wx * wy;
                    alpha += a;
                    colour[0] += a * qRed(p);
                    colour[1] += a * qGreen(p);
                    colour[2] += a * qBlue(p);
                }
            }
            if (alpha == 0) {
                out.setPixel(tx, ty, 0);
                continue;
            }
            out.setPixel(tx, ty,
                qRgba(static_cast<int>(std::lround(colour[0] / alpha)),
                    static_cast<int>(std::lround(colour[1] / alpha)), static_cast<int>(std::lround(colour[2] / alpha)),
                    static_cast<int>(std::lround(alpha / area))));
        }
    }
    return out;
}

/// The largest difference of one channel between two pictures of one size.
int largest_difference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            for (int d : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q) })
                largest = std::max(largest, std::abs(d));
        }
    }
    return largest;
}

TEST(InstalledIcon, EveryPngShowsTheWindowIcon)
{
    QImage window = window_icon();
    ASSERT_EQ(window.size(), QSize(32, 32));
    std::istringstream sizes(DUOSCAN_ICON_SIZES);
    for (int size; sizes >> size;) {
        SCOPED_TRACE(size);
        std::string path = std::string(DUOSCAN_ICON_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size)
            + "/apps/duoscan.png";
        QImage png(QString::fromStdString(path));
        ASSERT_FALSE(png.isNull()) << path << " does not decode";
        ASSERT_EQ(png.size(), QSize(size, size));
        png = png.convertToFormat(QImage::Format_ARGB32);
        // Whole multiples keep every pixel as it is; other sizes blend by area.
        int allowed = size % 32 == 0 ? 0 : 1;
        EXPECT_LE(largest_difference(png, reference_scaled(window, size)), allowed);
    }
}

TEST(InstalledIcon, SvgDrawsTheWindowIconSquareBySquare)
{
    QImage window = window_icon();
    ASSERT_EQ(window.size(), QSize(32, 32));
    std::ifstream in(std::string(DUOSCAN_ICON_DIR) + "/scalable/apps/duoscan.svg");
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    ASSERT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(0);
    std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>)re");
    int rects = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it, ++rects) {
        int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
        auto fill = static_cast<QRgb>(std::stoul((*it)[5], nullptr, 16)) | 0xFF000000u;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                drawn.setPixel(x + dx, y + dy, fill);
    }
    ASSERT_GT(rects, 0);
    EXPECT_EQ(static_cast<std::size_t>(rects), static_cast<std::size_t>(std::count(svg.begin(), svg.end(), '<')) - 3)
        << "every element besides the declaration and svg is a square of the picture";
    EXPECT_EQ(largest_difference(drawn, window), 0);
}

} // namespace
