// SPDX-License-Identifier: MIT
// duoscan-icon-export: writes the installed icon from the window's own APP_ICON
// table, so that the desktop's icon and the window's icon can never differ.
//   duoscan-icon-export DIRECTORY SIZE...
// writes DIRECTORY/scalable/apps/duoscan.svg (one square per pixel of the table)
// and DIRECTORY/SIZExSIZE/apps/duoscan.png for each SIZE: the table scaled by area
// averaging, so that whole multiples of 32 keep every pixel sharp. Exit status 0,
// or 1 with a message when a file cannot be written or a SIZE is not a number.
#include "shell/resources.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

/// A picture as 0xAARRGGBB pixels, row by row from the top.
struct Picture {
    int size = 0; // width and height in pixels
    std::vector<std::uint32_t> pixels; // size * size of them
};

/// The pixel of the table at (x, y) as 0xAARRGGBB; 0 for a transparent one.
std::uint32_t table_pixel(const shell::IconResource& icon, int x, int y)
{
    auto colour = icon.colour_of(icon.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return colour < 0 ? 0u : 0xFF000000u | static_cast<std::uint32_t>(colour);
}

/// How much of the source span [s, s + 1) lies in the target span [t, t + 1), in
/// units of 1 / (source * target) of a target pixel.
std::int64_t overlap(int s, int source, int t, int target)
{
    std::int64_t from = std::max<std::int64_t>(std::int64_t { s } * target, std::int64_t { t } * source);
    std::int64_t to = std::min<std::int64_t>(std::int64_t { s + 1 } * target, std::int64_t { t + 1 } * source);
    return std::max<std::int64_t>(0, to - from);
}

/// The table scaled to size x size: each target pixel is the average of the table
/// pixels under it, weighted by covered area and by alpha (so that transparent
/// pixels lend no colour to their neighbours).
Picture scaled(const shell::IconResource& icon, int size)
{
    Picture picture { size,
        std::vector<std::uint32_t>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) };
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            std::int64_t area = 0;
            std::int64_t alpha = 0;
            std::array<std::int64_t, 3> colour {};
            for (int sy = 0; sy < icon.height; ++sy) {
                std::int64_t wy = overlap(sy, icon.height, ty, size);
                if (!wy)
                    continue;
                for (int sx = 0; sx < icon.width; ++sx) {
                    std::int64_t w = wy * overlap(sx, icon.width, tx, size);
                    if (!w)
                        continue;
                    std::uint32_t p = table_pixel(icon, sx, sy);
                    std::int64_t a = w * (p >> 24);
                    area += w;
                    alpha += a;
                    for (int c = 0; c < 3; ++c)
                        colour[static_cast<std::size_t>(c)] += a * ((p >> (16 - 8 * c)) & 0xFF);
                }
            }
            std::uint32_t out = 0;
            if (alpha > 0) {
                out = static_cast<std::uint32_t>((alpha + area / 2) / area) << 24;
                for (int c = 0; c < 3; ++c)
                    out |= static_cast<std::uint32_t>((colour[static_cast<std::size_t>(c)] + alpha / 2) / alpha)
                        << (16 - 8 * c);
            }
            picture.pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(size) + static_cast<std::size_t>(tx)]
                = out;
        }
    }
    return picture;
}

std::uint32_t crc32(const std::string& bytes, std::size_t from)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

/// Appends a PNG chunk: length, type, data and the CRC of type and data.
void put_chunk(std::string& out, std::string_view type, const std::string& data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t crc_from = out.size();
    out.append(type);
    out.append(data);
    put_u32(out, crc32(out, crc_from));
}

/// The picture as an 8-bit RGBA PNG. The image data is a zlib stream of stored
/// (uncompressed) blocks: every decoder reads it, and the icons stay small enough.
std::string png_of(const Picture& picture)
{
    std::string raw;
    for (int y = 0; y < picture.size; ++y) {
        raw.push_back('\0'); // filter type None
        for (int x = 0; x < picture.size; ++x) {
            std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.size)
                + static_cast<std::size_t>(x)];
            for (int shift : { 16, 8, 0, 24 })
                raw.push_back(static_cast<char>((p >> shift) & 0xFF));
        }
    }
    std::string zlib = "\x78\x01";
    constexpr std::size_t block_limit = 65535;
    for (std::size_t at = 0; at == 0 || at < raw.size(); at += block_limit) {
        std::size_t length = std::min(block_limit, raw.size() - at);
        bool last = at + length >= raw.size();
        zlib.push_back(last ? '\x01' : '\x00');
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, at, length);
    }
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    put_u32(zlib, (b << 16) | a);

    std::string header;
    put_u32(header, static_cast<std::uint32_t>(picture.size));
    put_u32(header, static_cast<std::uint32_t>(picture.size));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib);
    put_chunk(png, "IEND", "");
    return png;
}

/// The table as SVG: one square per opaque pixel, runs of one colour in a row
/// joined, with crisp edges so that it scales like the pixels it is made of.
std::string svg_of(const shell::IconResource& icon)
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + std::to_string(icon.width) + "\" height=\"" + std::to_string(icon.height) + "\" viewBox=\"0 0 "
        + std::to_string(icon.width) + " " + std::to_string(icon.height) + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width;) {
            std::uint32_t p = table_pixel(icon, x, y);
            int run = 1;
            while (x + run < icon.width && table_pixel(icon, x + run, y) == p)
                ++run;
            if (p) {
                char fill[8];
                std::snprintf(fill, sizeof fill, "#%06x", static_cast<unsigned>(p & 0xFFFFFF));
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\""
                    + std::to_string(run) + "\" height=\"1\" fill=\"" + fill + "\"/>\n";
            }
            x += run;
        }
    }
    svg += "</svg>\n";
    return svg;
}

/// Writes bytes to path, making its folders. Returns false with a message printed.
bool write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out)
        return true;
    std::fprintf(stderr, "duoscan-icon-export: %s: cannot write\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: duoscan-icon-export DIRECTORY SIZE...\n", stderr);
        return 1;
    }
    const shell::IconResource& icon = shell::app_icon();
    std::filesystem::path directory = argv[1];
    if (!write_file(directory / "scalable/apps/duoscan.svg", svg_of(icon)))
        return 1;
    for (int i = 2; i < argc; ++i) {
        std::string_view text = argv[i];
        int size = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc() || end != text.data() + text.size() || size <= 0 || size > 1024) {
            std::fprintf(stderr, "duoscan-icon-export: size '%s' is not a number from 1 to 1024\n", argv[i]);
            return 1;
        }
        std::string folder = std::string(text) + "x" + std::string(text);
        if (!write_file(directory / folder / "apps/duoscan.png", png_of(scaled(icon, size))))
            return 1;
    }
    return 0;
}
