// SPDX-License-Identifier: MIT
// File watches on QFileSystemWatcher.
//
// Invariants:
//  (1) The watcher watches the file's folder always and the file while it exists:
//      Qt drops a file from its list when the file is removed or renamed over, so
//      every notice re-arms it.
//  (2) A folder's notice counts only when the file's identity (existence, device,
//      inode, size, change time) differs from the one last seen: the other files of
//      the folder do not touch this watch.
#include "platform/file_watch.h"

#include "platform/qt/platform_internal.h"

#include <QFileSystemWatcher>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool operator==(const Identity&) const = default;
};

Identity identity_of(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return {};
    auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    return { true, status.st_dev, status.st_ino, status.st_size, ns(status.st_mtim), ns(status.st_ctim) };
}

std::string folder_of(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

struct FileWatch {
    HWND hwnd = nullptr;
    std::string path;
    UINT message = 0;
    WPARAM wparam = 0;
    Identity seen;
    std::unique_ptr<QFileSystemWatcher> watcher;

    // Watches the file under the name now; replaced is true when the name may
    // hold another file than the watched one, which is let go first.
    void arm(bool replaced)
    {
        QString file = QString::fromStdString(path);
        bool watched = watcher->files().contains(file);
        if (watched && replaced)
            watcher->removePath(file);
        if (seen.exists && (!watched || replaced))
            watcher->addPath(file);
    }

    void notice(bool file_signal)
    {
        Identity now = identity_of(path);
        bool changed = file_signal || now != seen;
        bool replaced = now.exists != seen.exists || now.device != seen.device || now.inode != seen.inode;
        seen = now;
        arm(replaced); // (1)
        if (!changed || !live(hwnd)) // (2)
            return;
        // One notice waiting is enough: the reader looks at the file as it is then.
        auto& queue = global().queue;
        bool queued = std::any_of(queue.begin(), queue.end(),
            [&](const Message& msg) { return msg.hwnd == hwnd && msg.message == message && msg.wparam == wparam; });
        if (!queued)
            PostMessage(hwnd, message, wparam, 0);
    }
};

HWATCH WatchFile(HWND hwnd, const std::string& path, UINT message, WPARAM wparam)
{
    if (!live(hwnd) || path.empty())
        return nullptr;
    auto watch = std::make_unique<FileWatch>();
    watch->hwnd = hwnd;
    watch->path = path;
    watch->message = message;
    watch->wparam = wparam;
    watch->seen = identity_of(path);
    watch->watcher = std::make_unique<QFileSystemWatcher>();
    watch->watcher->addPath(QString::fromStdString(folder_of(path)));
    watch->arm(false);
    FileWatch* raw = watch.get();
    QObject::connect(
        watch->watcher.get(), &QFileSystemWatcher::fileChanged, [raw](const QString&) { raw->notice(true); });
    QObject::connect(
        watch->watcher.get(), &QFileSystemWatcher::directoryChanged, [raw](const QString&) { raw->notice(false); });
    return watch.release();
}

void UnwatchFile(HWATCH watch)
{
    delete watch; // the watcher, and its connections, go with it
}

} // namespace platform
