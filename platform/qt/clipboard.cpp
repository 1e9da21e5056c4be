// SPDX-License-Identifier: MIT
// The clipboard and the primary selection on QClipboard: the bytes under a type of
// our own beside their text, so that bytes that are not UTF-8 come back unchanged.
#include "platform/clipboard.h"

#include "platform/qt/platform_internal.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

constexpr const char* BYTES_TYPE = "application/x-duoscan-bytes";

std::optional<QClipboard::Mode> mode_of(UINT format)
{
    if (format == CF_TEXT)
        return QClipboard::Clipboard;
    if (format == CF_PRIMARY_TEXT)
        return QClipboard::Selection;
    return std::nullopt;
}

// The primary selection where the window system has none: kept by the layer.
bool kept_by_layer(QClipboard::Mode mode)
{
    return mode == QClipboard::Selection && !QGuiApplication::clipboard()->supportsSelection();
}

} // namespace

bool SetClipboardData(UINT format, std::string_view bytes)
{
    std::optional<QClipboard::Mode> mode = mode_of(format);
    if (!mode)
        return false;
    if (kept_by_layer(*mode)) {
        global().primary_selection = std::string(bytes);
        return true;
    }
    auto* data = new QMimeData;
    auto size = static_cast<qsizetype>(bytes.size());
    data->setText(text_from_bytes(bytes.data(), static_cast<int>(std::min<qsizetype>(size, INT_MAX))));
    data->setData(QString::fromLatin1(BYTES_TYPE), QByteArray(bytes.data(), size));
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(data, *mode);
    return true;
}

std::optional<std::string> GetClipboardData(UINT format)
{
    std::optional<QClipboard::Mode> mode = mode_of(format);
    if (!mode)
        return std::nullopt;
    if (kept_by_layer(*mode))
        return global().primary_selection;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(*mode);
    if (!data)
        return std::nullopt;
    if (data->hasFormat(QString::fromLatin1(BYTES_TYPE))) {
        QByteArray bytes = data->data(QString::fromLatin1(BYTES_TYPE));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    if (!data->hasText())
        return std::nullopt;
    QByteArray text = data->text().toUtf8();
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

} // namespace platform
