// SPDX-License-Identifier: MIT
// Device contexts over QPainter: brushes and system colours, filling, text with
// the ampersand prefix, and the metrics of the layer's fixed-pitch font.
#include "platform/qt/platform_internal.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace platform {

QColor colour_of(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRect qrect_of(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// ---------------------------------------------------------------------------
// Text of byte strings.

// The length of the valid UTF-8 sequence at s (0 when none starts there), with
// its code point in *code.
static int utf8_sequence(const unsigned char* s, int available, std::uint32_t* code)
{
    unsigned char c = s[0];
    int length = 0;
    std::uint32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    std::uint32_t value = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (s[i] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

QString text_from_bytes(const char* text, int count)
{
    if (!text)
        return QString();
    int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
    QString result;
    result.reserve(n);
    auto* s = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < n;) {
        if (s[i] < 0x80) {
            result.append(QChar(s[i]));
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        int length = utf8_sequence(s + i, n - i, &code);
        if (!length) {
            result.append(QChar(static_cast<char16_t>(s[i]))); // Latin-1
            ++i;
            continue;
        }
        result.append(QString::fromUtf8(reinterpret_cast<const char*>(s + i), length));
        i += length;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Device contexts.

HDC BeginPaint(HWND hwnd, PaintStruct* ps)
{
    if (!live(hwnd) || !hwnd->paint || !ps)
        return nullptr;
    PaintState& state = *hwnd->paint;
    const QRegion& region = state.region;
    // The paint erases unless all of it was invalidated without erasing only (4).
    QRegion unerased = hwnd->paint_region.subtracted(hwnd->erase_region);
    bool needs_erase = !region.subtracted(unerased).isEmpty();
    bool paints = false;
    if (hwnd->window_class)
        resolve_brush(hwnd->window_class->wc.background, &paints);
    if (needs_erase && !state.begun)
        erase_region(hwnd, *state.dc->painter, region);
    auto& poison = global().unerased_poison;
    if (!needs_erase && !state.begun && poison) {
        for (const QRect& r : region)
            state.dc->painter->fillRect(r, colour_of(*poison));
    }
    state.begun = true;
    QRect bounds = region.boundingRect();
    ps->hdc = state.dc;
    ps->erase = needs_erase && !paints;
    ps->paint_rect
        = Rect { bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height() };
    return state.dc;
}

bool EndPaint(HWND hwnd, const PaintStruct*)
{
    if (!live(hwnd) || !hwnd->paint)
        return false;
    hwnd->erase_region -= hwnd->paint->region;
    hwnd->paint_region -= hwnd->paint->region;
    return true;
}

HDC GetDC(HWND hwnd)
{
    if (!live(hwnd))
        return nullptr;
    auto* dc = new DeviceContextHandle;
    dc->hwnd = hwnd;
    return dc;
}

bool ReleaseDC(HWND, HDC hdc)
{
    if (!hdc || hdc->painter)
        return false;
    delete hdc;
    return true;
}

// ---------------------------------------------------------------------------
// Colours and brushes.

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_SCROLLBAR:
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    default: return RGB(0, 0, 0);
    }
}

static BrushHandle stock_brushes[] = {
    { BrushHandle::Kind::Solid, RGB(255, 255, 255), 0, false, true },
    { BrushHandle::Kind::Solid, RGB(192, 192, 192), 0, false, true },
    { BrushHandle::Kind::Solid, RGB(128, 128, 128), 0, false, true },
    { BrushHandle::Kind::Solid, RGB(64, 64, 64), 0, false, true },
    { BrushHandle::Kind::Solid, RGB(0, 0, 0), 0, false, true },
    { BrushHandle::Kind::Null, 0, 0, false, true },
};

static constexpr int system_colour_count = 32;
static BrushHandle* system_brush(int index)
{
    static BrushHandle brushes[system_colour_count];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < system_colour_count; ++i)
            brushes[i] = BrushHandle { BrushHandle::Kind::System, 0, i, false, true };
        ready = true;
    }
    if (index < 0 || index >= system_colour_count)
        return nullptr;
    return &brushes[index];
}

HBRUSH GetSysColorBrush(int index)
{
    return system_brush(index);
}

HBRUSH ColorIndexBrush(int index_plus_one)
{
    return index_plus_one <= 0 ? nullptr : system_brush(index_plus_one - 1);
}

HBRUSH GetStockObject(int id)
{
    if (id < 0 || id >= static_cast<int>(std::size(stock_brushes)))
        return nullptr;
    return &stock_brushes[id];
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto& g = global();
    g.brushes.push_back(std::make_unique<BrushHandle>(BrushHandle { BrushHandle::Kind::Solid, colour, 0, true, true }));
    return g.brushes.back().get();
}

bool DeleteObject(HBRUSH brush)
{
    if (!brush || !brush->owned || !brush->alive)
        return false;
    brush->alive = false;
    return true;
}

COLORREF resolve_brush(HBRUSH brush, bool* paints)
{
    *paints = false;
    if (!brush || !brush->alive)
        return 0;
    switch (brush->kind) {
    case BrushHandle::Kind::Solid: *paints = true; return brush->colour;
    case BrushHandle::Kind::System: *paints = true; return GetSysColor(brush->system_index);
    case BrushHandle::Kind::Null: return 0;
    }
    return 0;
}

int FillRect(HDC hdc, const Rect* rect, HBRUSH brush)
{
    if (!hdc || !hdc->painter || !rect)
        return 0;
    bool paints = false;
    COLORREF colour = resolve_brush(brush, &paints);
    if (!paints)
        return 0;
    hdc->painter->fillRect(qrect_of(*rect), colour_of(colour));
    return 1;
}

int FrameRect(HDC hdc, const Rect* rect, HBRUSH brush)
{
    if (!hdc || !hdc->painter || !rect || rect->width() <= 0 || rect->height() <= 0)
        return 0;
    const Rect& r = *rect;
    Rect edges[] = {
        { r.left, r.top, r.right, r.top + 1 },
        { r.left, r.bottom - 1, r.right, r.bottom },
        { r.left, r.top, r.left + 1, r.bottom },
        { r.right - 1, r.top, r.right, r.bottom },
    };
    for (const Rect& edge : edges)
        FillRect(hdc, &edge, brush);
    return 1;
}

int SetBkMode(HDC hdc, int mode)
{
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = hdc->bk_mode;
    hdc->bk_mode = mode;
    return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    if (!hdc)
        return 0;
    COLORREF previous = hdc->text_colour;
    hdc->text_colour = colour;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    if (!hdc)
        return 0;
    COLORREF previous = hdc->bk_colour;
    hdc->bk_colour = colour;
    return previous;
}

// ---------------------------------------------------------------------------
// Text.

namespace {

/// One line of text to draw, with the prefix ampersands taken out.
struct TextLine {
    QString text;
    int underline = -1; // index of the character a single '&' marked, or -1
};

} // namespace

static std::vector<TextLine> split_lines(const QString& text, UINT format)
{
    std::vector<TextLine> lines(1);
    bool prefix = !(format & DT_NOPREFIX);
    bool single = format & DT_SINGLELINE;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (!single && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            lines.emplace_back();
            continue;
        }
        if (prefix && c == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                lines.back().text.append(u'&');
                ++i;
                continue;
            }
            // A single '&' underlines the next character and is not shown.
            if (i + 1 < text.size())
                lines.back().underline = static_cast<int>(lines.back().text.size());
            continue;
        }
        if (c == u'\t' && (format & DT_EXPANDTABS)) {
            auto column = lines.back().text.size();
            lines.back().text.append(QString(8 - column % 8, u' '));
            continue;
        }
        if (c == u'\t') {
            lines.back().text.append(u' ');
            continue;
        }
        lines.back().text.append(c);
    }
    return lines;
}

TextFont::TextFont(const QFont& f)
    : font(f)
    , metrics(f)
{
    ascent = metrics.ascent();
    height = metrics.height();
    leading = metrics.leading();
    advance = metrics.horizontalAdvance(QLatin1Char('x'));
    left_overhang = std::max(0, -metrics.minLeftBearing());
}

void TextFont::measure_glyphs()
{
    if (glyphs_measured)
        return;
    glyphs_measured = true;
    // QFontInfo misses the flag of some fonts under fontconfig (Noto Sans Mono among
    // them); the font's own 'post' table holds it as a big-endian word at offset 12.
    QByteArray post = QRawFont::fromFont(font).fontTable("post");
    bool post_fixed = post.size() >= 16 && (post[12] || post[13] || post[14] || post[15]);
    fixed_pitch = QFontInfo(font).fixedPitch() || post_fixed;
    // Exact advances: a fractional one would move character i away from i * advance.
    QFontMetricsF exact(font);
    if (!fixed_pitch || advance <= 0 || exact.horizontalAdvance(QLatin1Char('x')) != advance)
        return;
    QString all;
    for (char16_t c = 0x20; c < 0x100; ++c) {
        QChar ch(c);
        // Controls and the soft hyphen, which shaping may hide, never count.
        if (ch.isPrint() && c != 0xAD && metrics.inFont(ch))
            all.append(ch);
    }
    // Shaped together they must come out as one glyph each, at i * advance, from one
    // face: a font that kerned or joined any of them is not fixed-pitch after all.
    QTextLayout layout(all, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.naturalTextWidth() != static_cast<double>(advance) * static_cast<double>(all.size()))
        return;
    std::bitset<256> found;
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (!face.isValid())
            face = run.rawFont();
        if (run.rawFont() != face)
            return;
        QList<quint32> indexes = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            double column = positions[k].x() / advance;
            auto i = static_cast<qsizetype>(column);
            if (column != static_cast<double>(i) || i < 0 || i >= all.size() || found[all[i].unicode()])
                return;
            found[all[i].unicode()] = true;
            glyph[all[i].unicode()] = indexes[k];
        }
        glyphs += indexes.size();
    }
    if (glyphs == all.size())
        single_width = found;
}

namespace {

/// The top of DrawText's first line in box: DT_VCENTER and DT_BOTTOM place a single
/// line; text of several lines always starts at the top.
int first_line_top(const QRect& box, UINT format, int line_height)
{
    if (!(format & DT_SINGLELINE))
        return box.top();
    if (format & DT_VCENTER)
        return box.top() + (box.height() - line_height) / 2;
    if (format & DT_BOTTOM)
        return box.bottom() + 1 - line_height;
    return box.top();
}

/// True when the prefix rule underlines a character of the text: a single '&' with
/// a character after it. Pairs are read from the left as DrawText reads them.
bool marks_underline(const unsigned char* s, int n)
{
    for (int i = 0; i < n; ++i) {
        if (s[i] != '&')
            continue;
        if (i + 1 < n && s[i + 1] == '&')
            ++i;
        else if (i + 1 < n)
            return true;
    }
    return false;
}

void append_code_point(QString& line, std::uint32_t code)
{
    if (code < 0x10000) {
        line.append(QChar(static_cast<char16_t>(code)));
    } else {
        line.append(QChar(QChar::highSurrogate(code)));
        line.append(QChar(QChar::lowSurrogate(code)));
    }
}

/// Gives the painter of hdc the layer's font and the context's text colour, unless
/// it holds them from an earlier call, and finds out once per context whether it
/// draws from the face whose glyphs the font measured.
void prepare_text_painter(HDC hdc, TextFont& font)
{
    QPainter& painter = *hdc->painter;
    font.measure_glyphs();
    if (!hdc->painter_has_font) {
        painter.setFont(font.font);
        hdc->painter_has_font = true;
    }
    // The painter's font is resolved for its device; its glyphs are the measured
    // ones only when it draws from the same face.
    if (!hdc->painter_face_checked) {
        hdc->painter_face_checked = true;
        hdc->painter_face_matches = font.face.isValid() && QRawFont::fromFont(painter.font()) == font.face;
    }
    if (!hdc->painter_has_pen || hdc->painter_pen != hdc->text_colour) {
        painter.setPen(colour_of(hdc->text_colour));
        hdc->painter_has_pen = true;
        hdc->painter_pen = hdc->text_colour;
    }
}

/// Draws a line of single-width characters as drawText would, without shaping it:
/// glyph[c] of each character at i * advance from the baseline's start.
void draw_single_width_line(QPainter& painter, const TextFont& font, const QString& line, QPoint baseline)
{
    Global& g = global();
    auto count = static_cast<std::size_t>(line.size());
    auto& positions = g.glyph_positions;
    for (std::size_t i = positions.size(); i < count; ++i)
        positions.emplace_back(static_cast<double>(i) * font.advance, 0.0);
    auto& glyphs = g.glyph_buffer;
    glyphs.resize(count);
    const QChar* characters = line.constData();
    for (std::size_t i = 0; i < count; ++i)
        glyphs[i] = font.glyph[characters[i].unicode()];
    QGlyphRun& run = g.glyph_run;
    if (run.rawFont() != font.face)
        run.setRawFont(font.face);
    run.setRawData(glyphs.data(), positions.data(), static_cast<int>(count));
    painter.drawGlyphRun(baseline, run);
}

/// DrawText of left-aligned text without a background and without an underlined
/// character, which needs no line's width: the lines are decoded straight into one
/// reused buffer, the painter keeps the font and pen between calls and only the clip
/// is set and undone, and a line of single-width characters of the fixed-pitch font
/// is cut after the last character that can reach into the box (character i starts
/// at i * advance) and drawn as glyphs without shaping. It reads the bytes exactly as
/// text_from_bytes and split_lines do and draws the pixels the general path draws.
/// Returns false, having done nothing, when the call needs the general path.
bool draw_text_fast(HDC hdc, const char* text, int count, const Rect& rect, UINT format, int* total_height)
{
    Global& g = global();
    if (g.general_text_only || !hdc->painter || (format & (DT_CALCRECT | DT_CENTER | DT_RIGHT))
        || hdc->bk_mode == OPAQUE)
        return false;
    QPainter& painter = *hdc->painter;
    bool clip = !(format & DT_NOCLIP);
    // The program has no call that clips, so only a clip of its own could be lost
    // here. Right-to-left painting may reorder even a line of Latin-1 characters.
    if ((clip && painter.hasClipping()) || painter.layoutDirection() != Qt::LeftToRight)
        return false;
    int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
    auto* s = reinterpret_cast<const unsigned char*>(text);
    bool prefix = !(format & DT_NOPREFIX);
    if (prefix && marks_underline(s, n))
        return false;

    TextFont& font = *g.text_font;
    font.measure_glyphs();
    bool single = format & DT_SINGLELINE;
    int line_height = font.height + ((format & DT_EXTERNALLEADING) ? font.leading : 0);
    QRect box = qrect_of(rect);
    if (clip)
        painter.setClipRect(box, Qt::ReplaceClip);
    prepare_text_painter(hdc, font);
    int y = first_line_top(box, format, line_height);
    // Characters that can reach into the box, plus one for the edges of hinting and
    // smoothing; none is cut without a clip.
    qsizetype reach = -1;
    if (clip && font.single_width.any()) {
        int room = box.width() + font.left_overhang;
        reach = (room > 0 ? (room + font.advance - 1) / font.advance : 0) + 1;
    }

    QString& line = g.text_buffer;
    int lines = 0;
    int i = 0;
    for (bool more = true; more;) {
        more = false;
        line.resize(0);
        bool single_width = true;
        while (i < n) {
            unsigned char c = s[i];
            if (!single && (c == '\n' || c == '\r')) {
                i += (c == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
                more = true;
                break;
            }
            if (prefix && c == '&') {
                // "&&" shows one; a single '&' here is the last byte and shows nothing.
                bool pair = i + 1 < n && s[i + 1] == '&';
                if (pair) {
                    line.append(QLatin1Char('&'));
                    single_width = single_width && font.single_width['&'];
                }
                i += pair ? 2 : 1;
                continue;
            }
            if (c == '\t') {
                qsizetype spaces = (format & DT_EXPANDTABS) ? 8 - line.size() % 8 : 1;
                for (qsizetype k = 0; k < spaces; ++k)
                    line.append(QLatin1Char(' '));
                single_width = single_width && font.single_width[' '];
                ++i;
                continue;
            }
            std::uint32_t code = c;
            int length = c < 0x80 ? 1 : utf8_sequence(s + i, n - i, &code);
            if (!length) {
                code = c; // Latin-1
                length = 1;
            }
            append_code_point(line, code);
            single_width = single_width && code < 0x100 && font.single_width[code];
            i += length;
        }
        if (reach >= 0 && single_width && line.size() > reach)
            line.truncate(reach);
        QPoint baseline(box.left(), y + font.ascent);
        if (!line.isEmpty()) {
            if (single_width && hdc->painter_face_matches)
                draw_single_width_line(painter, font, line, baseline);
            else
                painter.drawText(baseline, line);
        }
        y += line_height;
        ++lines;
    }
    if (clip)
        painter.setClipping(false);
    *total_height = line_height * lines;
    return true;
}

} // namespace

int DrawText(HDC hdc, const char* text, int count, Rect* rect, UINT format)
{
    if (!hdc || !text || !rect)
        return 0;
    int fast_height = 0;
    if (draw_text_fast(hdc, text, count, *rect, format, &fast_height))
        return fast_height;
    const TextFont& text_font = *global().text_font;
    const QFont& font = text_font.font;
    const QFontMetrics& metrics = text_font.metrics;
    auto lines = split_lines(text_from_bytes(text, count), format);
    int line_height = metrics.height() + ((format & DT_EXTERNALLEADING) ? metrics.leading() : 0);
    int total_height = line_height * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int width = 0;
        for (auto& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line.text));
        rect->right = rect->left + width;
        rect->bottom = rect->top + total_height;
        return total_height;
    }
    if (!hdc->painter)
        return total_height;
    QPainter& painter = *hdc->painter;
    QRect box = qrect_of(*rect);
    painter.save();
    if (!(format & DT_NOCLIP))
        painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour_of(hdc->text_colour));
    int y = first_line_top(box, format, line_height);
    for (auto& line : lines) {
        int width = metrics.horizontalAdvance(line.text);
        int x = box.left();
        if (format & DT_CENTER)
            x = box.left() + (box.width() - width) / 2;
        else if (format & DT_RIGHT)
            x = box.right() + 1 - width;
        if (hdc->bk_mode == OPAQUE)
            painter.fillRect(QRect(x, y, width, line_height), colour_of(hdc->bk_colour));
        int baseline = y + metrics.ascent();
        painter.drawText(QPoint(x, baseline), line.text);
        if (line.underline >= 0) {
            int from = x + metrics.horizontalAdvance(line.text.left(line.underline));
            int to = from + metrics.horizontalAdvance(line.text.mid(line.underline, 1));
            int under = baseline + std::max(1, metrics.underlinePos());
            painter.fillRect(
                QRect(from, under, to - from, std::max(1, metrics.lineWidth())), colour_of(hdc->text_colour));
        }
        y += line_height;
    }
    painter.restore();
    return total_height;
}

int DrawTextColumns(HDC hdc, const char* text, int count, const std::uint8_t* columns, int column_count, int x, int y)
{
    if (!hdc || !text)
        return 0;
    Global& g = global();
    TextFont& font = *g.text_font;
    QString line = text_from_bytes(text, count);
    QPainter* painter = hdc->painter;
    if (painter)
        prepare_text_painter(hdc, font);
    // Characters of one column that the font draws as its measured glyphs are
    // gathered into a run and drawn as DrawText draws a line of them; the run is
    // flushed before any other character.
    bool runs = painter && hdc->bk_mode != OPAQUE && hdc->painter_face_matches && !g.general_text_only
        && painter->layoutDirection() == Qt::LeftToRight;
    QString& run = g.text_buffer;
    run.resize(0);
    int run_column = 0;
    auto flush = [&] {
        if (!run.isEmpty())
            draw_single_width_line(*painter, font, run, QPoint(x + run_column * font.advance, y + font.ascent));
        run.resize(0);
    };
    int column = 0;
    int k = 0;
    for (qsizetype i = 0; i < line.size(); ++k) {
        qsizetype length
            = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate() ? 2 : 1;
        QString character = line.mid(i, length);
        i += length;
        int taken = k < column_count && columns && columns[k] == 2 ? 2 : 1;
        // Characters given 0 columns (marks) are drawn with the one before them.
        while (i < line.size() && k + 1 < column_count && columns && columns[k + 1] == 0) {
            qsizetype mark
                = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate() ? 2 : 1;
            character += line.mid(i, mark);
            i += mark;
            ++k;
        }
        QRect cells(x + column * font.advance, y, taken * font.advance, font.height);
        if (!painter) {
            column += taken;
            continue;
        }
        char16_t unit = character.at(0).unicode();
        if (runs && taken == 1 && character.size() == 1 && unit < 0x100 && font.single_width[unit]) {
            if (run.isEmpty())
                run_column = column;
            run.append(character);
            column += taken;
            continue;
        }
        flush();
        column += taken;
        if (hdc->bk_mode == OPAQUE)
            painter->fillRect(cells, colour_of(hdc->bk_colour));
        if (character == QStringLiteral("\t"))
            continue;
        int natural = font.metrics.horizontalAdvance(character);
        // One whose advance fits is drawn as DrawText draws it; a wider one (a wide
        // character given one column) is cut to its columns, never over its neighbours.
        bool fits = natural <= cells.width();
        if (!fits) {
            painter->save();
            painter->setClipRect(cells, Qt::IntersectClip);
        }
        painter->drawText(QPoint(cells.left() + (cells.width() - natural) / 2, y + font.ascent), character);
        if (!fits)
            painter->restore();
    }
    if (painter)
        flush();
    return column;
}

bool GetTextMetrics(HDC hdc, TextMetrics* tm)
{
    if (!hdc || !tm)
        return false;
    const QFont& font = global().text_font->font;
    const QFontMetrics& metrics = global().text_font->metrics;
    tm->height = metrics.height();
    tm->ascent = metrics.ascent();
    tm->descent = metrics.descent();
    tm->internal_leading = std::max(0, metrics.height() - font.pixelSize());
    if (font.pixelSize() <= 0)
        tm->internal_leading = 0;
    tm->external_leading = metrics.leading();
    // The font is fixed-pitch: one character's real advance is the width of every column.
    tm->ave_char_width = metrics.horizontalAdvance(QLatin1Char('x'));
    tm->max_char_width = metrics.maxWidth();
    return true;
}

} // namespace platform
