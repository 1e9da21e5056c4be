// SPDX-License-Identifier: MIT
// Dropped files on Qt's drag and drop: a client widget that accepts drops takes
// every drag that carries URLs, and a drop becomes a queued WM_DROPFILES with a
// DropRecord the receiver frees.
#include "platform/drop_files.h"

#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <vector>

namespace platform {

struct DropRecord {
    struct Entry {
        std::string text; // the full path of a local file, else the URL
        bool local = false;
    };
    std::vector<Entry> entries; // in the order they were dropped
};

void DragAcceptFiles(HWND hwnd, bool accept)
{
    if (QWidget* widget = widget_of(hwnd))
        widget->setAcceptDrops(accept);
}

UINT DragQueryFileCount(HDROP drop)
{
    return drop ? static_cast<UINT>(drop->entries.size()) : 0;
}

std::string DragQueryFile(HDROP drop, UINT index)
{
    if (!drop || index >= drop->entries.size())
        return {};
    return drop->entries[index].text;
}

bool DragQueryFileIsLocal(HDROP drop, UINT index)
{
    return drop && index < drop->entries.size() && drop->entries[index].local;
}

void DragFinish(HDROP drop)
{
    delete drop;
}

void ClientWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClientWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClientWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    auto* drop = new DropRecord;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            drop->entries.push_back({ QFile::encodeName(url.toLocalFile()).toStdString(), true });
        else
            drop->entries.push_back({ url.toString().toStdString(), false });
    }
    event->acceptProposedAction();
    // Queued as the mouse messages are; the receiver's DragFinish frees the record.
    post_input(m_handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, 0, 0);
}

} // namespace platform
