// SPDX-License-Identifier: MIT
// The signal record of a file replacement and its handler.
//
// Invariants:
//  (1) The handler does only async-signal-safe work: it reads the record (atomics
//      and fixed buffers), unlinks or renames the names in it, restores the
//      signal's own handling and raises the signal again.
//  (2) A name's buffer is written only while its flag is clear; the flag is set
//      once the name is whole and cleared before the buffer changes.
//  (3) A signal that comes in the InPlace stage is taken exactly once: the handler
//      stores it before it reads the stage, the writer leaving InPlace stores the
//      stage before it takes what was stored, and whichever of them takes the
//      stored signal (an exchange) acts on it.
//  (4) The second name of the old content is removed only while the target still
//      holds the old content; once it may be the only name left, it is renamed to
//      the backup instead.
#include "view/merge/write_signals.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace view {

namespace {

constexpr int ENDING_SIGNALS[] = { SIGTERM, SIGINT, SIGHUP };
constexpr std::size_t SIGNAL_COUNT = std::size(ENDING_SIGNALS);

// A name kept where the handler can read it (2).
struct RecordedName {
    std::atomic<bool> set { false };
    char path[PATH_MAX] = {};

    void record(const std::string& name)
    {
        set.store(false);
        if (name.empty() || name.size() >= sizeof path)
            return;
        std::memcpy(path, name.c_str(), name.size() + 1);
        set.store(true);
    }
    const char* get() const { return set.load() ? path : nullptr; }
};

// What the handler knows of the replacement that runs. Process-wide by nature: a
// signal handler reaches nothing else, and one replacement runs at a time.
struct SignalRecord {
    std::atomic<bool> active { false }; // a WriteSignalGuard lives
    std::atomic<int> stage { static_cast<int>(ReplaceStage::Writing) };
    std::atomic<int> waiting { 0 }; // a signal stored for the writer to take (3)
    RecordedName new_file;
    RecordedName old_content;
    RecordedName backup;
    struct sigaction previous[SIGNAL_COUNT] { }; // each signal's own handling
    bool installed[SIGNAL_COUNT] = {}; // whether ours replaced it
};

SignalRecord& signal_record()
{
    static SignalRecord record;
    return record;
}

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
    "the handler may only touch lock-free atomics");

// Removes or renames the recorded names as the stage allows (4).
void tidy(SignalRecord& record)
{
    auto stage = static_cast<ReplaceStage>(record.stage.load());
    const char* new_file = record.new_file.get();
    const char* old_content = record.old_content.get();
    const char* backup = record.backup.get();
    bool target_is_old = true;
    switch (stage) {
    case ReplaceStage::Writing:
        if (new_file)
            ::unlink(new_file);
        break;
    case ReplaceStage::Renaming:
        // Either the rename has happened or it never will: the file is gone once
        // the target holds it.
        if (new_file && ::unlink(new_file) != 0 && errno == ENOENT)
            target_is_old = false;
        break;
    case ReplaceStage::Replaced: target_is_old = false; break;
    case ReplaceStage::InPlace:
        // Never tidied: the writer takes the signal once the target is whole.
        return;
    }
    if (!old_content)
        return;
    if (target_is_old)
        ::unlink(old_content);
    else if (backup)
        ::rename(old_content, backup);
}

// Ends the program as signal would have without the guard: its own handling back,
// then raised again (taken on return from the handler, or at once on the writer).
void take(SignalRecord& record, int signal)
{
    for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
        if (ENDING_SIGNALS[i] == signal && record.installed[i])
            ::sigaction(signal, &record.previous[i], nullptr);
    }
    ::raise(signal);
}

extern "C" void on_ending_signal(int signal)
{
    int saved_errno = errno;
    SignalRecord& record = signal_record();
    record.waiting.store(signal);
    if (static_cast<ReplaceStage>(record.stage.load()) != ReplaceStage::InPlace && record.waiting.exchange(0) != 0) {
        tidy(record);
        take(record, signal);
    }
    errno = saved_errno;
}

} // namespace

WriteSignalGuard::WriteSignalGuard()
{
    SignalRecord& record = signal_record();
    [[maybe_unused]] bool was_active = record.active.exchange(true);
    assert(!was_active && "one replacement at a time");
    record.stage.store(static_cast<int>(ReplaceStage::Writing));
    record.waiting.store(0);
    struct sigaction ours { };
    ours.sa_handler = on_ending_signal;
    ours.sa_flags = SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (int signal : ENDING_SIGNALS)
        sigaddset(&ours.sa_mask, signal);
    for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
        record.installed[i] = false;
        if (::sigaction(ENDING_SIGNALS[i], nullptr, &record.previous[i]) != 0)
            continue;
        // A signal the program ignores stays ignored (nohup, a terminal's job control).
        if (!(record.previous[i].sa_flags & SA_SIGINFO) && record.previous[i].sa_handler == SIG_IGN)
            continue;
        record.installed[i] = ::sigaction(ENDING_SIGNALS[i], &ours, nullptr) == 0;
    }
}

WriteSignalGuard::~WriteSignalGuard()
{
    SignalRecord& record = signal_record();
    set_stage(ReplaceStage::Writing);
    record.new_file.record({});
    record.old_content.record({});
    record.backup.record({});
    for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
        if (record.installed[i])
            ::sigaction(ENDING_SIGNALS[i], &record.previous[i], nullptr);
        record.installed[i] = false;
    }
    record.active.store(false);
}

void WriteSignalGuard::set_stage(ReplaceStage stage)
{
    SignalRecord& record = signal_record();
    auto previous = static_cast<ReplaceStage>(record.stage.exchange(static_cast<int>(stage)));
    if (previous != ReplaceStage::InPlace || stage == ReplaceStage::InPlace)
        return;
    if (int signal = record.waiting.exchange(0); signal != 0) {
        tidy(record);
        take(record, signal);
    }
}

void WriteSignalGuard::record_new_file(const std::string& path)
{
    signal_record().new_file.record(path);
}

void WriteSignalGuard::record_old_content(const std::string& path, const std::string& backup)
{
    SignalRecord& record = signal_record();
    record.old_content.record({});
    record.backup.record(path.empty() ? std::string() : backup);
    record.old_content.record(path);
}

} // namespace view
