// SPDX-License-Identifier: MIT
// The line-change fill against the fills beside it: black text stays readable on
// it, and red-green colour-blind eyes tell it from the green it lies on, the yellow
// of filler rows and the cyan of picked parts.
#include "shell/brushes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Rgb = std::array<double, 3>; // linear sRGB, 0 .. 1

Rgb linear(platform::COLORREF colour)
{
    auto channel = [](unsigned value) {
        double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return { channel(colour & 0xFF), channel((colour >> 8) & 0xFF), channel((colour >> 16) & 0xFF) };
}

double luminance(const Rgb& c)
{
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// Colour-blindness simulations of full severity (Machado, Oliveira and Fernandes,
// 2009), on linear sRGB.
using Matrix = std::array<Rgb, 3>;
constexpr Matrix DEUTERANOPIA { { { 0.367322, 0.860646, -0.227968 }, { 0.280085, 0.672501, 0.047413 },
    { -0.011820, 0.042940, 0.968881 } } };
constexpr Matrix PROTANOPIA { { { 0.152286, 1.052583, -0.204868 }, { 0.114503, 0.786281, 0.099216 },
    { -0.003882, -0.048116, 1.051998 } } };
constexpr Matrix NORMAL { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };

Rgb seen(const Matrix& m, const Rgb& c)
{
    Rgb out {};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

// CIELAB distance (D65).
double distance(const Rgb& a, const Rgb& b)
{
    auto lab = [](const Rgb& c) {
        double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
        double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        return Rgb { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
    };
    Rgb p = lab(a), q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

TEST(LineChangeColour, ReadableAndApartFromTheOtherFills)
{
    Rgb fill = linear(shell::LINE_CHANGE_COLOUR);
    double contrast_with_black = (luminance(fill) + 0.05) / 0.05;
    EXPECT_GE(contrast_with_black, 4.5);
    EXPECT_LT(luminance(fill), luminance(linear(platform::RGB(0, 255, 0))) / 2) << "darker than the green under it";

    struct Other {
        const char* name;
        platform::COLORREF colour;
    };
    const Other others[] = { { "green", platform::RGB(0, 255, 0) }, { "yellow", platform::RGB(255, 255, 0) },
        { "cyan", platform::RGB(0, 255, 255) } };
    struct Eyes {
        const char* name;
        const Matrix& matrix;
    };
    const Eyes eyes[] = { { "normal", NORMAL }, { "deuteranopia", DEUTERANOPIA }, { "protanopia", PROTANOPIA } };
    for (auto& eye : eyes) {
        for (auto& other : others) {
            SCOPED_TRACE(std::string(eye.name) + " against " + other.name);
            // 40 is far beyond a just-noticeable difference (about 2.3).
            EXPECT_GT(distance(seen(eye.matrix, fill), seen(eye.matrix, linear(other.colour))), 40.0);
        }
    }
}

} // namespace
