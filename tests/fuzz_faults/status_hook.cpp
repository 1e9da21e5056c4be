// SPDX-License-Identifier: MIT
// The status hook: stat and fstat for the whole test binary. Each forwards to
// fstatat, which the C library offers under its own name, so the real query runs
// first and the action then sees the status already taken.
#include "status_hook.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

namespace {

struct Hook {
    bool armed = false;
    bool fired = false;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    std::function<void(struct stat&)> action;
};

Hook& hook()
{
    static Hook instance;
    return instance;
}

void fire_if_victim(struct stat& status)
{
    Hook& h = hook();
    if (!h.armed || status.st_dev != h.device || status.st_ino != h.inode)
        return;
    h.armed = false;
    h.fired = true;
    auto action = std::move(h.action);
    action(status);
}

} // namespace

void after_next_status(const std::string& path, std::function<void(struct stat&)> action)
{
    struct stat status { };
    Hook& h = hook();
    h.armed = false;
    if (fstatat(AT_FDCWD, path.c_str(), &status, 0) != 0)
        return;
    h.path = path;
    h.device = status.st_dev;
    h.inode = status.st_ino;
    h.action = std::move(action);
    h.fired = false;
    h.armed = true;
}

bool disarm_status_hook()
{
    Hook& h = hook();
    h.armed = false;
    h.action = nullptr;
    return std::exchange(h.fired, false);
}

extern "C" int stat(const char* __restrict path, struct stat* __restrict status) noexcept
{
    int result = fstatat(AT_FDCWD, path, status, 0);
    if (result == 0)
        fire_if_victim(*status);
    return result;
}

extern "C" int fstat(int descriptor, struct stat* status) noexcept
{
    int result = fstatat(descriptor, "", status, AT_EMPTY_PATH);
    if (result == 0)
        fire_if_victim(*status);
    return result;
}
