// SPDX-License-Identifier: MIT
// The folder comparison walk.
//
// Invariants:
//  (1) Rows are delivered in list order: at each level the names of both sides are
//      listed, sorted and walked side by side by the engine's own rules
//      (engine/directory.h), and a folder's row comes before the rows of its
//      entries. So the rows delivered before a stop are a prefix of the full list.
//  (2) A name present on one side only is never opened; a one-sided folder is
//      listed, so that its entries appear as one-sided rows.
//  (3) Only regular files reach the engine, and only after this walk has opened
//      and read their first block itself: the engine never blocks on a pipe, and
//      a refused open gives the row the system's reason text (the engine would
//      say it on standard error only).
//  (4) Identical and differing come from the engine's result code alone, binary
//      from the engine's own verdict (RunReport::binary); the engine's output file
//      is never parsed. The walk runs the engine in a session of its own, in which
//      no run ever has -a, so every pair is judged by the engine's binary rule,
//      whatever the Diff command (which passes -a) did in other sessions.
//  (5) The engine is entered one pair at a time, with "--" before the operands and
//      never with -x: the engine compares no directory for the walk, so the walk
//      applies the exclusions itself, with the engine's matcher.
//  (6) The engine's output goes to /dev/null: its result code does not depend on
//      the output file (even one that cannot be opened), and a private file would
//      cost every pair an inode made and removed, and a large differing pair its
//      whole script written to TMP, for text that is never read.
//  (7) A folder is not entered twice on one descent path (a link to an ancestor),
//      so the walk ends on every tree.
//  (9) The entries of a pair of folders are listed once in the whole walk, at the
//      first row that reaches the pair; a later row for it names that row in
//      listed_as and has no entries. A pair is what a row lists: the left and the
//      right folder by device and inode, or one of them facing none (a one-sided
//      folder, or the folder of a folder facing a file), the side included. So
//      links that reach folders on many paths (each folder linking twice to the
//      next: 2^K paths) cost one listing per pair, and every comparison of a left
//      folder with another right folder is still made.
//  (8) A pair whose engine run was cancelled has no verdict: its row is never
//      delivered (nor its files read again for a reason), and the walk stops there.
#include "view/folders/folder_comparison.h"

#include "engine/directory.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "view/comparison/engine_call.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace view {

std::string_view FolderRow::name() const
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// ---- The walk ------------------------------------------------------------------------

namespace {

// What the walk reads of a file before the engine sees it: the engine's first block
// of a regular file.
constexpr std::size_t FIRST_BLOCK = std::size_t(engine::first_block_size(true));

/// One side of a name: its full path and what its status said.
struct SideEntry {
    std::string path; // empty when the side has no such name
    EntryKind kind = EntryKind::Missing;
    int error = 0; // Unknown: the failed status query's errno
    dev_t device = 0; // Folder: identity, for the descent check (7) and the pairs listed (9)
    ino_t inode = 0;
};

SideEntry examine(std::string path)
{
    SideEntry entry;
    entry.path = std::move(path);
    struct stat status { };
    if (::stat(entry.path.c_str(), &status) != 0) {
        entry.kind = EntryKind::Unknown;
        entry.error = errno;
        return entry;
    }
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    if (S_ISDIR(status.st_mode))
        entry.kind = EntryKind::Folder;
    else if (S_ISREG(status.st_mode))
        entry.kind = EntryKind::File;
    else
        entry.kind = EntryKind::Other;
    return entry;
}

/// Opens path read-only; -1 with errno set on failure.
int open_file(const std::string& path)
{
    for (;;) {
        int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor >= 0 || errno != EINTR)
            return descriptor;
    }
}

/// Reads up to size bytes (fewer only at the end); -1 with errno set on failure.
ssize_t read_up_to(int descriptor, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = ::read(descriptor, buffer + done, size - done);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += std::size_t(count);
    }
    return ssize_t(done);
}

/// Opens path and reads its first block: the errno of the failed open or read, or 0.
int first_block_failure(const std::string& path)
{
    int descriptor = open_file(path);
    if (descriptor < 0)
        return errno;
    char block[FIRST_BLOCK];
    int failure = read_up_to(descriptor, block, sizeof block) < 0 ? errno : 0;
    ::close(descriptor);
    return failure;
}

/// Reads path to its end; the errno of the failure, or 0.
int read_failure(const std::string& path)
{
    int descriptor = open_file(path);
    if (descriptor < 0)
        return errno;
    char block[65536];
    int failure = 0;
    for (;;) {
        ssize_t count = read_up_to(descriptor, block, sizeof block);
        if (count < 0)
            failure = errno;
        if (count <= 0 || std::size_t(count) < sizeof block)
            break;
    }
    ::close(descriptor);
    return failure;
}

/// The names of one folder without "." and "..", and without those an exclusion
/// matches, sorted in the engine's order. Returns 0, or the errno of the failure
/// (names empty).
int list_folder(const std::string& path, const FolderOptions& options, std::vector<std::string>& names)
{
    engine::DirectoryListing listing;
    if (engine::list_directory(path, options.exclusions, listing) == engine::ListingOutcome::Failed) {
        int failure = errno;
        names.clear();
        return failure;
    }
    names = std::move(listing.names);
    return 0;
}

class Walk {
public:
    Walk(const FolderOptions& options, const RowSink& deliver, const std::atomic<bool>* cancel_request)
        : m_options(options)
        , m_deliver(deliver)
        , m_cancel_request(cancel_request)
    {
    }

    FolderOutcome run(const std::string& left, const std::string& right);

private:
    struct Listing {
        std::vector<std::string> names;
        bool listed = false; // false for a side that is not a folder
    };

    /// A pair of folders as (9) tells them apart: present, device and inode per side.
    using PairIdentity = std::tuple<bool, dev_t, ino_t, bool, dev_t, ino_t>;

    bool deliver(FolderRow&& row);
    void compare_files(FolderRow& row, const SideEntry& left, const SideEntry& right);
    engine::RunReport engine_compare(const std::string& left, const std::string& right, std::string& alert);
    bool visit(std::string relative, std::int32_t depth, const SideEntry* left, const SideEntry* right);
    void enter(FolderRow& row, const SideEntry* left, const SideEntry* right, Listing (&listings)[2]);
    bool visit_entries(const std::string& relative, std::int32_t depth, const SideEntry* left,
        const Listing& left_names, const SideEntry* right, const Listing& right_names);

    const FolderOptions& m_options;
    const RowSink& m_deliver;
    std::vector<std::pair<dev_t, ino_t>> m_path[2]; // folders entered on the current descent, per side
    std::map<PairIdentity, std::string> m_listed; // pairs listed so far (9), with the path of their row
    const std::atomic<bool>* m_cancel_request; // handed to every engine run; may be null
    EngineSession m_session; // the walk's own, for every pair (4)
    bool m_stopped = false; // the sink asked to stop, or a run was cancelled
};

bool Walk::deliver(FolderRow&& row)
{
    if (!m_stopped && !m_deliver(std::move(row)))
        m_stopped = true;
    return !m_stopped;
}

engine::RunReport Walk::engine_compare(const std::string& left, const std::string& right, std::string& alert)
{
    EngineCall call;
    call.arguments = { "diff" };
    if (m_options.ignore_all_space)
        call.arguments.emplace_back("-w");
    // After "--" no operand is an option; "-" alone would still be standard input.
    call.arguments.insert(
        call.arguments.end(), { "-o", "/dev/null", "--", left == "-" ? "./-" : left, right == "-" ? "./-" : right });
    std::vector<EngineReport> reports;
    call.reports = &reports;
    call.entry = m_options.engine_entry;
    call.cancel_request = m_cancel_request;
    engine::RunReport report = m_session.run(call);
    if (!reports.empty())
        alert = std::move(reports.front().text);
    return report;
}

void Walk::compare_files(FolderRow& row, const SideEntry& left, const SideEntry& right)
{
    int failures[2] = { first_block_failure(left.path), first_block_failure(right.path) };
    for (int side = 0; side < 2; ++side) {
        if (failures[side] == 0)
            continue;
        row.state = RowState::Unreadable;
        row.reason = std::strerror(failures[side]);
        row.reason_side = side == 0 ? Side::Left : Side::Right;
        return;
    }

    std::string alert;
    engine::RunReport report = engine_compare(left.path, right.path, alert);
    int result = report.result;
    if (result == engine::RESULT_CANCELLED) {
        m_stopped = true; // (8)
        return;
    }
    if (result == engine::RESULT_SAME) {
        row.state = RowState::Identical;
        return;
    }
    if (result == engine::RESULT_DIFFERENT) {
        row.state = report.binary ? RowState::BinaryDiffering : RowState::Differing;
        return;
    }
    // Trouble: the engine's own report when it made one (memory, output file),
    // else the failure that reading the files again meets.
    row.state = RowState::Unreadable;
    if (!alert.empty()) {
        row.reason = alert;
        return;
    }
    for (int side = 0; side < 2; ++side) {
        int failure = read_failure(side == 0 ? left.path : right.path);
        if (failure == 0)
            continue;
        row.reason = std::strerror(failure);
        row.reason_side = side == 0 ? Side::Left : Side::Right;
        return;
    }
    row.reason = "the comparison failed";
}

// Lists the folder sides of a row (left and right, either may be null or no
// folder) before the row is delivered, so that the row can carry a failure: then
// the row is Unreadable with the first failing side's reason, and nothing is listed.
// A pair listed before is not listed again (9).
void Walk::enter(FolderRow& row, const SideEntry* left, const SideEntry* right, Listing (&listings)[2])
{
    const SideEntry* folders[2] = { left && left->kind == EntryKind::Folder ? left : nullptr,
        right && right->kind == EntryKind::Folder ? right : nullptr };
    if (!folders[0] && !folders[1])
        return;
    int failures[2] = { 0, 0 };
    for (int side = 0; side < 2; ++side) {
        const SideEntry* folder = folders[side];
        if (!folder)
            continue;
        const auto& path = m_path[side];
        if (std::find(path.begin(), path.end(), std::pair(folder->device, folder->inode)) != path.end())
            failures[side] = ELOOP; // (7)
    }
    PairIdentity identity { folders[0] != nullptr, folders[0] ? folders[0]->device : 0,
        folders[0] ? folders[0]->inode : 0, folders[1] != nullptr, folders[1] ? folders[1]->device : 0,
        folders[1] ? folders[1]->inode : 0 };
    if (!failures[0] && !failures[1]) {
        if (auto listed = m_listed.find(identity); listed != m_listed.end()) {
            row.listed_as = listed->second;
            return;
        }
    }
    for (int side = 0; side < 2; ++side) {
        if (folders[side] && !failures[side])
            failures[side] = list_folder(folders[side]->path, m_options, listings[side].names);
    }
    for (int side = 0; side < 2; ++side) {
        if (!failures[side])
            continue;
        row.state = RowState::Unreadable;
        row.reason = std::strerror(failures[side]);
        row.reason_side = side == 0 ? Side::Left : Side::Right;
        listings[0] = listings[1] = {};
        return;
    }
    for (int side = 0; side < 2; ++side)
        listings[side].listed = folders[side] != nullptr;
    m_listed.emplace(identity, row.path);
}

bool Walk::visit(std::string relative, std::int32_t depth, const SideEntry* left, const SideEntry* right)
{
    FolderRow row;
    row.path = std::move(relative);
    row.depth = depth;
    row.left = left ? left->kind : EntryKind::Missing;
    row.right = right ? right->kind : EntryKind::Missing;

    Listing listings[2];
    if (!left || !right) {
        row.state = left ? RowState::OnlyLeft : RowState::OnlyRight;
        enter(row, left, right, listings);
    } else if (left->kind == EntryKind::Unknown || right->kind == EntryKind::Unknown) {
        bool left_failed = left->kind == EntryKind::Unknown;
        row.state = RowState::Unreadable;
        row.reason = std::strerror(left_failed ? left->error : right->error);
        row.reason_side = left_failed ? Side::Left : Side::Right;
    } else if ((left->kind == EntryKind::Folder) != (right->kind == EntryKind::Folder)) {
        // The folder side's entries follow as one-sided rows.
        row.state = RowState::FileAndFolder;
        enter(row, left, right, listings);
    } else if (left->kind == EntryKind::Folder) {
        row.state = RowState::Folder;
        enter(row, left, right, listings);
    } else if (left->kind == EntryKind::Other || right->kind == EntryKind::Other) {
        bool left_other = left->kind == EntryKind::Other;
        row.state = RowState::Unreadable;
        row.reason = "not a regular file";
        row.reason_side = left_other ? Side::Left : Side::Right;
    } else {
        compare_files(row, *left, *right);
    }

    std::string path = row.path;
    if (!deliver(std::move(row)))
        return false;
    if (!listings[0].listed && !listings[1].listed)
        return true;
    return visit_entries(path, depth + 1, listings[0].listed ? left : nullptr, listings[0],
        listings[1].listed ? right : nullptr, listings[1]);
}

bool Walk::visit_entries(const std::string& relative, std::int32_t depth, const SideEntry* left,
    const Listing& left_names, const SideEntry* right, const Listing& right_names)
{
    if (left)
        m_path[0].emplace_back(left->device, left->inode);
    if (right)
        m_path[1].emplace_back(right->device, right->inode);

    bool going = engine::walk_side_by_side(
        left_names.names, right_names.names, [&](const std::string* left_name, const std::string* right_name) {
            const std::string& name = left_name ? *left_name : *right_name;
            std::optional<SideEntry> sides[2];
            if (left_name)
                sides[0] = examine(engine::join_path(left->path, name));
            if (right_name)
                sides[1] = examine(engine::join_path(right->path, name));
            std::string child = relative.empty() ? name : relative + "/" + name;
            return visit(std::move(child), depth, sides[0] ? &*sides[0] : nullptr, sides[1] ? &*sides[1] : nullptr);
        });

    if (left)
        m_path[0].pop_back();
    if (right)
        m_path[1].pop_back();
    return going;
}

FolderOutcome Walk::run(const std::string& left_path, const std::string& right_path)
{
    FolderOutcome outcome;
    SideEntry sides[2] = { examine(left_path), examine(right_path) };
    for (const SideEntry& side : sides) {
        if (side.kind != EntryKind::Unknown)
            continue;
        return { FolderOutcome::Kind::Failed, side.path, std::strerror(side.error) };
    }
    bool left_folder = sides[0].kind == EntryKind::Folder;
    bool right_folder = sides[1].kind == EntryKind::Folder;
    if (left_folder && right_folder) {
        Listing listings[2];
        for (int side = 0; side < 2; ++side) {
            int failure = list_folder(sides[side].path, m_options, listings[side].names);
            if (failure)
                return { FolderOutcome::Kind::Failed, sides[side].path, std::strerror(failure) };
        }
        visit_entries("", 0, &sides[0], listings[0], &sides[1], listings[1]);
    } else if (left_folder != right_folder) {
        // The file is compared with the folder's entry of its base name; no
        // exclusion applies to the operands themselves.
        int file_side = left_folder ? 1 : 0;
        std::string name(engine::base_name(sides[file_side].path));
        SideEntry entry = examine(engine::join_path(sides[1 - file_side].path, name));
        SideEntry* pair[2] = { &sides[0], &sides[1] };
        pair[1 - file_side] = &entry;
        visit(name, 0, pair[0], pair[1]);
    } else {
        visit(std::string(engine::base_name(sides[0].path)), 0, &sides[0], &sides[1]);
    }
    if (m_stopped)
        outcome.kind = FolderOutcome::Kind::Cancelled;
    return outcome;
}

} // namespace

FolderOutcome compare_folders(const std::string& left, const std::string& right, const FolderOptions& options,
    const RowSink& deliver, const std::atomic<bool>* cancel_request)
{
    Walk walk(options, deliver, cancel_request);
    return walk.run(left, right);
}

} // namespace view
