// SPDX-License-Identifier: MIT
// The folder comparison: two folders compared name by name, recursively, into one
// row per name found in either folder, in the order a folder list shows them. The
// states come from the engine entry, called once per pair of files in an engine
// session of the comparison's own; the walk itself lists the folders with the
// engine's own listing, order, exclusion rule and side-by-side walk
// (engine/directory.h). FolderScan (folder_scan.h) runs it off the window's thread.
#pragma once

#include "view/comparison/engine_call.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// What a name is on one side of a row.
enum class EntryKind : std::uint8_t {
    Missing, // the side has no such name
    File, // a regular file (a symbolic link to one counts as the file)
    Folder, // a directory (or a link to one)
    Other, // a pipe, device or socket: never opened
    Unknown, // its status could not be queried (a dangling link, a search refused)
};

/// The state a folder list shows for a row.
enum class RowState : std::uint8_t {
    OnlyLeft, // the name is only in the left folder (never opened)
    OnlyRight, // the name is only in the right folder (never opened)
    Identical, // two files the engine found without differences
    Differing, // two text files with differences
    BinaryDiffering, // two files of which one looks binary, and they differ
    Unreadable, // could not be examined, opened, read or listed: see reason
    FileAndFolder, // a folder on one side, a file (or other entry) on the other
    Folder, // a folder on both sides; its entries follow as rows of depth + 1
};

/// Which side a reason is about.
enum class Side : std::uint8_t { None, Left, Right };

/// One name of the comparison. Rows come in list order: a folder's row is followed
/// by the rows of its entries, each level sorted as the engine sorts names.
struct FolderRow {
    std::string path; // relative to the two top folders, joined with "/"
    std::int32_t depth = 0; // 0 for entries of the top folders, +1 per level below
    EntryKind left = EntryKind::Missing; // what the name is in the left folder
    EntryKind right = EntryKind::Missing; // what the name is in the right folder
    RowState state = RowState::OnlyLeft;
    std::string reason; // Unreadable: the system's text ("Permission denied"); else empty
    Side reason_side = Side::None; // Unreadable: the side the reason is about
    /// A folder, or pair of folders, reached again (through a link): the path of
    /// the row that lists its entries, which do not follow this row. Else empty.
    std::string listed_as;

    /// The last component of path.
    std::string_view name() const;
    bool operator==(const FolderRow&) const = default;
};

/// What the engine's options -x, -X and -w ask of a folder comparison.
struct FolderOptions {
    /// Name patterns in the order given; a name that one of them matches with
    /// fnmatch (pattern first, no flags) is left out at every level, on both sides.
    std::vector<std::string> exclusions;
    bool ignore_all_space = false; // passes -w to every file comparison
    EngineEntry engine_entry = nullptr; // compares each pair; nullptr: engine::run_engine (tests hold pairs with it)
};

/// How a whole comparison ended.
struct FolderOutcome {
    enum class Kind : std::uint8_t {
        Complete, // every name was compared
        Cancelled, // stopped on request; the rows so far are a prefix of the full list
        Failed, // a top operand could not be examined or listed: no rows
    };
    Kind kind = Kind::Complete;
    std::string path; // Failed: the operand concerned
    std::string reason; // Failed: the system's text, or the message to show
};

/// Receives each row as soon as it is known; returning false stops the walk.
using RowSink = std::function<bool(FolderRow&& row)>;

/// Compares left with right on the calling thread and hands every row to deliver,
/// in list order. Two folders are walked recursively: names only on one side are
/// not opened (a one-sided folder's entries follow it as one-sided rows), two files
/// are compared by the engine entry. A folder facing a file compares the file with
/// the folder's entry of the file's base name, as the engine does (no exclusions
/// apply to it); two files give one row. An unreadable entry gets its reason and the
/// walk goes on; only a top operand that cannot be examined or listed fails the
/// whole comparison. The entries of each folder, or pair of folders, are listed
/// once: a later row that reaches it again through a link names the first in
/// listed_as. The pairs are compared in an engine session of this call's own, so
/// the comparison runs beside any other engine run of the process. An engine report
/// made during a pair's run (memory, the output file) becomes the row's reason and
/// never reaches the error box, so it may run on any thread. cancel_request, when given,
/// is handed to every engine run: once it is set, the pair being compared stops
/// within milliseconds, its row is not delivered, and the walk ends Cancelled.
FolderOutcome compare_folders(const std::string& left, const std::string& right, const FolderOptions& options,
    const RowSink& deliver, const std::atomic<bool>* cancel_request = nullptr);

} // namespace view
