// SPDX-License-Identifier: MIT
// The call faults: fsync, rename and link for the whole test binary. Each forwards
// to the system through a call of another name (the system call itself, renameat,
// linkat) unless the armed fault takes it (a signal raised first still forwards).
#include "call_faults.h"

#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Fault {
    bool armed = false;
    bool fired = false;
    FileCall call = FileCall::Fsync;
    int error = 0;
    int skip = 0;
    int signal = 0; // raised instead of failing, when not 0
};

Fault& fault()
{
    static Fault instance;
    return instance;
}

// Whether this call of the kind is the one to fail; sets errno when it is.
bool takes(FileCall call)
{
    Fault& f = fault();
    if (!f.armed || f.call != call)
        return false;
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    f.armed = false;
    f.fired = true;
    if (f.signal != 0) {
        ::raise(f.signal);
        return false;
    }
    errno = f.error;
    return true;
}

} // namespace

void fail_file_call(FileCall call, int error, int skip)
{
    fault() = Fault { true, false, call, error, skip, 0 };
}

void raise_at_file_call(FileCall call, int signal, int skip)
{
    fault() = Fault { true, false, call, 0, skip, signal };
}

bool disarm_file_call_fault()
{
    Fault& f = fault();
    f.armed = false;
    return std::exchange(f.fired, false);
}

extern "C" int fsync(int descriptor)
{
    if (takes(FileCall::Fsync))
        return -1;
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (takes(FileCall::Rename))
        return -1;
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    if (takes(FileCall::Link))
        return -1;
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}
