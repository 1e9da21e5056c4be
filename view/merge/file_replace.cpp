// SPDX-License-Identifier: MIT
// Whole-file replacement: the new content goes to a fresh file in the target's
// directory and is renamed over the target once written, flushed and synced; a
// target that no fresh file can stand in for is rewritten in place after a synced
// copy of its old content.
//
// The steps, with F the file the target names (links followed), N the new file,
// K a second name for F's old content and B the backup:
//  (1) With a backup due, K is made first: a hard link to F, or, where the file
//      system has no links, a synced copy. Failure: nothing was made.
//  (2) N is given F's owner, group and extended attributes (its ACL among them),
//      filled, given F's file capabilities and mode, synced and closed. Failure: N
//      and K are removed.
//      When the system refuses N any of F's attributes, N and K are removed and F
//      is rewritten in place instead (5).
//  (3) N is renamed over F; from here F holds all of the new content. Failure: N
//      and K are removed.
//  (4) K is renamed to B, which replaces an older backup in one step. Failure: K is
//      renamed back over F, which so regains its old content, and B is untouched.
//  (5) In place, for an F with more than one name (a rename would part them), or
//      one whose attributes N cannot carry or that cannot all be read: K is a synced
//      copy of F (none for an empty F), then F itself is truncated, rewritten and
//      synced. Failure: F is rewritten from K. Then K is renamed to B when a backup
//      is due (failure: F is rewritten from K) and removed otherwise.
// Invariants: F's name always holds either its old content or all of the new one,
// except during (5), while K holds the old content whole; B changes only by a
// rename; K is removed only while F holds whole content, old or new (and the new
// only when no backup is due). SIGTERM, SIGINT and SIGHUP keep to the same rules
// (write_signals.h): during (1) to (4) they remove N, and K or rename it to B; during
// (5) they wait until F is whole.
#include "view/merge/file_replace.h"

#include "engine/alert.h"
#include "view/merge/write_signals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace view {

namespace {

// The most links followed before a chain counts as a loop, as the system counts.
constexpr int max_links = 40;

std::string directory_of(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join(const std::string& directory, const std::string& name)
{
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The reason a failed call gave, or EIO where it gave none.
int failure_reason()
{
    return errno != 0 ? errno : EIO;
}

// Tells one failure to report, or in the error box when the caller gave none.
void tell(const FailureReport& report, std::string_view message, const std::string& path, std::string_view reason)
{
    if (report) {
        report(ReplaceFailure { message, path, reason });
        return;
    }
    show_alert(std::string(message) + "\n" + path + ": " + std::string(reason), ALERT_ERROR);
}

void tell(const FailureReport& report, std::string_view message, const std::string& path, int error)
{
    tell(report, message, path, std::strerror(error));
}

// A name that exists only while its owner holds it: removed at the end unless kept.
class OwnedName {
public:
    OwnedName() = default;
    explicit OwnedName(std::string path)
        : m_path(std::move(path))
    {
    }
    ~OwnedName()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    OwnedName(OwnedName&& other) noexcept
        : m_path(std::exchange(other.m_path, {}))
    {
    }
    OwnedName& operator=(OwnedName&& other) noexcept
    {
        std::swap(m_path, other.m_path);
        return *this;
    }
    OwnedName(const OwnedName&) = delete;
    OwnedName& operator=(const OwnedName&) = delete;

    const std::string& path() const { return m_path; }
    /// Gives the name up: it has been renamed away, or must survive.
    void keep() { m_path.clear(); }

private:
    std::string m_path;
};

// Makes a fresh hidden name beside path with make, which creates it and returns 0,
// or returns an errno (EEXIST asks for another name). Nothing when make fails, with
// error set to why.
template <typename Make> std::optional<OwnedName> make_sibling(const std::string& path, Make make, int& error)
{
    // Seeded per call: no state outlives a replacement.
    std::mt19937 random { std::random_device {}() };
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string base = std::filesystem::path(path).filename().string().substr(0, 64);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + base + ".duoscan-";
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (sizeof letters - 1)];
        std::string candidate = join(directory_of(path), name);
        error = make(candidate);
        if (error == 0)
            return OwnedName(candidate);
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// One extended attribute of a file: its name and its value's bytes.
struct ExtendedAttribute {
    std::string name;
    std::string value;
};

// What a file takes over from the one it replaces.
struct Attributes {
    bool replaces = false; // an existing file is replaced: the fields below are its
    mode_t mode = 0; // permission, set-id and sticky bits
    uid_t owner = 0;
    gid_t group = 0;
    std::vector<ExtendedAttribute> extended; // all of them, the ACL among them
};

// How far a file must take over the attributes it is given.
enum class Carry {
    All, // all of them, or the file cannot stand in for the one it replaces
    AsAllowed, // as far as the system allows, nothing widened (a copy of old content)
};

// The names of the extended attributes of the file descriptor has open (or of path
// when descriptor is -1); nothing when they cannot be listed. A file system without
// them gives none.
std::optional<std::vector<std::string>> extended_names(int descriptor, const std::string& path)
{
    std::string names;
    for (;;) {
        ssize_t size = descriptor >= 0 ? ::flistxattr(descriptor, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string> {}) : std::nullopt;
        names.resize(static_cast<std::size_t>(size));
        size = descriptor >= 0 ? ::flistxattr(descriptor, names.data(), names.size())
                               : ::listxattr(path.c_str(), names.data(), names.size());
        if (size >= 0) {
            names.resize(static_cast<std::size_t>(size));
            break;
        }
        if (errno != ERANGE) // ERANGE: the list grew meanwhile
            return std::nullopt;
    }
    std::vector<std::string> result;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find('\0', at);
        if (end == std::string::npos)
            end = names.size();
        if (end > at)
            result.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return result;
}

// The attributes of the file at path, whose status is given. extended_known tells
// whether all of its extended attributes could be read.
Attributes attributes_of(const std::string& path, const struct stat& status, bool& extended_known)
{
    Attributes attributes { true, status.st_mode & 07777, status.st_uid, status.st_gid, {} };
    extended_known = false;
    auto names = extended_names(-1, path);
    if (!names)
        return attributes;
    for (const std::string& name : *names) {
        std::string value;
        for (;;) {
            ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
            if (size < 0 && errno == ENODATA)
                break; // removed meanwhile
            if (size < 0) {
                attributes.extended.clear();
                return attributes;
            }
            value.resize(static_cast<std::size_t>(size));
            size = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0) {
                value.resize(static_cast<std::size_t>(size));
                attributes.extended.push_back({ name, value });
                break;
            }
            if (errno != ERANGE) {
                attributes.extended.clear();
                return attributes;
            }
        }
    }
    extended_known = true;
    return attributes;
}

// File capabilities: the one extended attribute that any write to a file removes.
constexpr char FILE_CAPABILITIES[] = "security.capability";

// Which of a file's extended attributes a step sets.
enum class ExtendedPart {
    BeforeContent, // all but the file capabilities; those it has beyond them are removed
    AfterContent, // the file capabilities alone
};

// Gives the file descriptor has open the part of the extended attributes given.
// Before the content, those it has beyond them (an ACL inherited from its
// directory) are removed, except the security modules' own. False at the first
// refusal.
bool set_extended_attributes(int descriptor, const std::vector<ExtendedAttribute>& extended, ExtendedPart part)
{
    if (part == ExtendedPart::BeforeContent) {
        auto own = extended_names(descriptor, {});
        if (!own)
            return false;
        for (const std::string& name : *own) {
            bool wanted = std::any_of(
                extended.begin(), extended.end(), [&](const ExtendedAttribute& a) { return a.name == name; });
            if (!wanted && name.rfind("security.", 0) != 0 && ::fremovexattr(descriptor, name.c_str()) != 0)
                return false;
        }
    }
    for (const ExtendedAttribute& attribute : extended) {
        if ((attribute.name == FILE_CAPABILITIES) != (part == ExtendedPart::AfterContent))
            continue;
        if (::fsetxattr(descriptor, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0) != 0)
            return false;
    }
    return true;
}

enum class FillResult {
    Done,
    ContentFailed, // the content writer failed and reported it
    SystemFailed, // a write, flush, sync or close failed; not reported yet
    CannotCarry, // Carry::All, and the system refused an attribute
};

// Tells the signal record which hidden name a file being made has: its name before
// the file exists, and "" when that name was not made after all.
using NameRecorder = std::function<void(const std::string& name)>;

// A new, empty file beside a path, open for writing; removed unless kept.
class NewFile {
public:
    explicit NewFile(const std::string& beside, const NameRecorder& record_name)
    {
        auto name = make_sibling(
            beside,
            [&](const std::string& candidate) {
                record_name(candidate);
                m_descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (m_descriptor >= 0)
                    return 0;
                int error = errno;
                record_name({});
                return error;
            },
            m_error);
        if (name)
            m_name.emplace(std::move(*name));
    }
    ~NewFile() { close(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const { return m_name.has_value(); }
    /// Why the last step failed: the file could not be made, or fill failed.
    int error() const { return m_error; }
    const std::string& path() const { return m_name->path(); }
    OwnedName take_name() { return std::move(*m_name); }

    /// Gives the file the owner and group it replaces and its extended attributes,
    /// writes the content, then gives it the file capabilities and the mode, syncs
    /// and closes it. The order matters: a change of owner clears the set-id bits
    /// and the file capabilities, a write clears the capabilities (and, by anyone but
    /// root, the set-id bits), and the mode comes after the ACL so that the ACL's
    /// mask is the old file's group bits. Whatever the system refuses (Carry::All)
    /// is found before the content is written, but for the capabilities.
    FillResult fill(const ContentWriter& write_content, const Attributes& attributes, Carry carry)
    {
        struct stat own { };
        if (::fstat(m_descriptor, &own) != 0)
            return system_failed();
        bool owner_kept = true;
        bool group_kept = true;
        if (attributes.replaces) {
            // Separately: a member of a group may give a file that group, never another owner.
            owner_kept = own.st_uid == attributes.owner || ::fchown(m_descriptor, attributes.owner, gid_t(-1)) == 0;
            if (!owner_kept && carry == Carry::All)
                return cannot_carry();
            group_kept = own.st_gid == attributes.group || ::fchown(m_descriptor, uid_t(-1), attributes.group) == 0;
            if (!group_kept && carry == Carry::All)
                return cannot_carry();
        }
        // A copy in a group the old file was not in must not open its content to
        // that group, through the ACL or the group bits.
        bool extended_kept = !attributes.replaces
            || (group_kept && set_extended_attributes(m_descriptor, attributes.extended, ExtendedPart::BeforeContent));
        if (!extended_kept && carry == Carry::All)
            return cannot_carry();
        m_stream = ::fdopen(m_descriptor, "wb");
        if (!m_stream)
            return system_failed();
        errno = 0;
        int written = write_content(m_stream);
        if (written < 0)
            return FillResult::ContentFailed;
        if (written > 0) {
            m_error = written;
            return FillResult::SystemFailed;
        }
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
            return system_failed();
        mode_t mode = attributes.mode;
        if (attributes.replaces) {
            if (extended_kept && !set_extended_attributes(m_descriptor, attributes.extended, ExtendedPart::AfterContent)
                && carry == Carry::All)
                return cannot_carry();
            if (!owner_kept)
                mode &= ~mode_t(S_ISUID);
            if (!group_kept)
                mode &= ~mode_t(S_ISGID | S_IRWXG);
        }
        if (::fchmod(m_descriptor, mode) != 0)
            return attributes.replaces && carry == Carry::All ? cannot_carry() : system_failed();
        if (::fsync(m_descriptor) != 0 || close() != 0)
            return system_failed();
        return FillResult::Done;
    }

private:
    FillResult system_failed()
    {
        m_error = failure_reason();
        return FillResult::SystemFailed;
    }
    FillResult cannot_carry()
    {
        m_error = failure_reason();
        return FillResult::CannotCarry;
    }
    int close()
    {
        int result = 0;
        if (m_stream)
            result = std::fclose(m_stream);
        else if (m_descriptor >= 0)
            result = ::close(m_descriptor);
        m_stream = nullptr;
        m_descriptor = -1;
        return result;
    }

    std::optional<OwnedName> m_name; // the file's name while it is ours
    int m_descriptor = -1; // open for writing until closed
    std::FILE* m_stream = nullptr; // over m_descriptor once filling began
    int m_error = 0; // errno of the step that failed
};

// Syncs the directory that holds path, so that a rename in it reaches the disk. The
// rename has happened either way; a failure here can only lose it in a crash.
void sync_directory_of(const std::string& path)
{
    int directory = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    if (::fsync(directory) != 0) {
        // Nothing to undo: see above.
    }
    ::close(directory);
}

// A synced copy of file's content beside it, with its attributes as far as allowed
// (5), or for a file system without hard links (1). Nothing when it cannot be made,
// with error set to why.
std::optional<OwnedName> copy_old_content(
    const std::string& file, const Attributes& attributes, const NameRecorder& record_name, int& error)
{
    NewFile copy(file, record_name);
    if (!copy.created()) {
        error = copy.error();
        return std::nullopt;
    }
    std::FILE* source = std::fopen(file.c_str(), "rb");
    if (!source) {
        error = errno;
        return std::nullopt;
    }
    auto result
        = copy.fill([source](std::FILE* stream) { return copy_stream(source, stream); }, attributes, Carry::AsAllowed);
    std::fclose(source);
    if (result != FillResult::Done) {
        error = copy.error();
        return std::nullopt;
    }
    return copy.take_name();
}

// Step (1): a second name for file's old content, beside it. Nothing when it cannot
// be made, with error set to why.
std::optional<OwnedName> keep_old_content(
    const std::string& file, const Attributes& attributes, const NameRecorder& record_name, int& error)
{
    auto linked = make_sibling(
        file,
        [&](const std::string& candidate) {
            record_name(candidate);
            if (::link(file.c_str(), candidate.c_str()) == 0)
                return 0;
            int failed = errno;
            record_name({});
            return failed;
        },
        error);
    if (linked)
        return linked;
    // Only a file system without hard links is worth a copy; any other refusal (a
    // read-only directory, no room) would refuse the copy as well.
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK)
        return std::nullopt;
    return copy_old_content(file, attributes, record_name, error);
}

// Rewrites the file descriptor has open for writing from its start with what
// write_content writes, synced: 0, the errno of a failed write, or -1 after the
// writer reported its own failure.
int rewrite(int descriptor, const ContentWriter& write_content)
{
    if (::ftruncate(descriptor, 0) != 0 || ::lseek(descriptor, 0, SEEK_SET) != 0)
        return failure_reason();
    int copy = ::dup(descriptor);
    std::FILE* stream = copy < 0 ? nullptr : ::fdopen(copy, "wb");
    if (!stream) {
        int error = failure_reason();
        if (copy >= 0)
            ::close(copy);
        return error;
    }
    errno = 0;
    int written = write_content(stream);
    if (written == 0 && (std::fflush(stream) != 0 || std::ferror(stream) || ::fsync(copy) != 0))
        written = failure_reason();
    if (std::fclose(stream) != 0 && written == 0)
        written = failure_reason();
    return written;
}

// After a failed in-place rewrite: the old content back into file from its copy
// (none for a file that was empty), which is then removed; when even that fails,
// the copy stays and the user is told where.
void put_old_content_back(
    int descriptor, const std::string& file, std::optional<OwnedName>& copy, const FailureReport& report)
{
    int error = rewrite(descriptor, [&](std::FILE* stream) {
        if (!copy)
            return 0;
        std::FILE* source = std::fopen(copy->path().c_str(), "rb");
        if (!source)
            return failure_reason();
        int failed = copy_stream(source, stream);
        std::fclose(source);
        return failed;
    });
    if (error == 0 || !copy)
        return;
    tell(report, "The old content could not be put back; it is kept in " + copy->path(), file, error > 0 ? error : EIO);
    copy->keep();
}

// Step (5): file (a regular file with the given status) rewritten in place after a
// synced copy of its old content, which becomes the backup (when backup is not
// empty) or is removed once the file holds the new content.
ReplaceResult rewrite_in_place(WriteSignalGuard& guard, const std::string& file, const struct stat& status,
    const Attributes& attributes, const std::string& backup, const ContentWriter& write_content,
    const FailureReport& report)
{
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        tell(report, "Error opening file", file, errno);
        return ReplaceResult::OpenFailed;
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };

    guard.set_stage(ReplaceStage::Writing);
    std::optional<OwnedName> copy;
    if (status.st_size > 0) {
        int error = 0;
        auto record = [&](const std::string& name) { guard.record_old_content(name, {}); };
        copy = copy_old_content(file, attributes, record, error);
        if (!copy) {
            tell(report, "Unable to create a backup", backup.empty() ? file : backup, error);
            return ReplaceResult::BackupFailed;
        }
        sync_directory_of(file);
    }

    // The signal record never names the copy while it may be the only whole old content.
    guard.set_stage(ReplaceStage::InPlace);
    guard.record_old_content({}, {});
    ReplaceResult result = ReplaceResult::Replaced;
    int written = rewrite(descriptor, write_content);
    if (written != 0) {
        if (written > 0)
            tell(report, "Error writing file", file, written);
        put_old_content_back(descriptor, file, copy, report);
        result = ReplaceResult::WriteFailed;
    } else if (copy && !backup.empty()) {
        if (std::rename(copy->path().c_str(), backup.c_str()) == 0) {
            copy->keep();
            sync_directory_of(file);
        } else {
            tell(report, "Unable to create a backup", backup, errno);
            put_old_content_back(descriptor, file, copy, report);
            result = ReplaceResult::BackupFailed;
        }
    }
    copy.reset();
    guard.set_stage(ReplaceStage::Writing);
    return result;
}

// A device or a pipe: no file can stand in for it, so it is written as it is. A
// pipe that nobody reads would block the open for as long as that lasts; it is
// opened without waiting, and refused.
ReplaceResult write_in_place(const std::string& file, const ContentWriter& write_content, const FailureReport& report)
{
    int descriptor = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENXIO) {
            tell(report, "Error opening file", file, "nothing is reading from this pipe");
            return ReplaceResult::OpenFailed;
        }
        tell(report, "Error opening file", file, errno);
        return ReplaceResult::OpenFailed;
    }
    // From here the writes wait for the reader, as on any pipe.
    int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* output
        = flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (!output) {
        tell(report, "Error opening file", file, failure_reason());
        ::close(descriptor);
        return ReplaceResult::OpenFailed;
    }
    errno = 0;
    int written = write_content(output);
    int error = written > 0 ? written : 0;
    if (written == 0 && (std::fflush(output) != 0 || std::ferror(output)))
        error = failure_reason();
    if (std::fclose(output) != 0 && written == 0 && error == 0)
        error = failure_reason();
    if (error != 0)
        tell(report, "Error writing file", file, error);
    return written != 0 || error != 0 ? ReplaceResult::WriteFailed : ReplaceResult::Replaced;
}

// Why a target names no file that could be written: what the system says of the
// name, or that it is a directory.
int unwritable_name_reason(const std::string& path)
{
    struct stat status { };
    if (path.empty())
        return ENOENT;
    if (::stat(path.c_str(), &status) != 0)
        return errno;
    return EISDIR;
}

mode_t created_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Steps (1) to (4). Nothing when the new file cannot carry what file has: it must
// then be rewritten in place, and nothing has changed.
std::optional<ReplaceResult> replace_by_rename(WriteSignalGuard& guard, const std::string& file,
    const Attributes& attributes, const std::string& backup, const ContentWriter& write_content,
    const FailureReport& report)
{
    std::optional<OwnedName> old_content;
    if (!backup.empty()) {
        int error = 0;
        auto record = [&](const std::string& name) { guard.record_old_content(name, backup); };
        old_content = keep_old_content(file, attributes, record, error);
        if (!old_content) {
            tell(report, "Unable to create a backup", backup, error);
            return ReplaceResult::BackupFailed;
        }
    }

    NewFile content(file, [&](const std::string& name) { guard.record_new_file(name); });
    if (!content.created()) {
        tell(report, "Error opening file", file, content.error());
        return ReplaceResult::OpenFailed;
    }
    switch (content.fill(write_content, attributes, Carry::All)) {
    case FillResult::Done: break;
    case FillResult::CannotCarry: return std::nullopt;
    case FillResult::ContentFailed: return ReplaceResult::WriteFailed;
    case FillResult::SystemFailed:
        tell(report, "Error writing file", file, content.error());
        return ReplaceResult::WriteFailed;
    }
    guard.set_stage(ReplaceStage::Renaming);
    if (std::rename(content.path().c_str(), file.c_str()) != 0) {
        int error = errno;
        guard.set_stage(ReplaceStage::Writing);
        tell(report, "Error writing file", file, error);
        return ReplaceResult::WriteFailed;
    }
    guard.set_stage(ReplaceStage::Replaced);
    content.take_name().keep();
    guard.record_new_file({});
    if (!old_content) {
        sync_directory_of(file);
        return ReplaceResult::Replaced;
    }

    // From here the old content must survive under some name whatever fails (4).
    std::string kept = old_content->path();
    old_content->keep();
    if (std::rename(kept.c_str(), backup.c_str()) == 0) {
        guard.record_old_content({}, {});
        sync_directory_of(file);
        return ReplaceResult::Replaced;
    }
    int error = errno;
    // FIXME: when even this rename fails, the old content stays under its hidden name.
    if (std::rename(kept.c_str(), file.c_str()) == 0)
        guard.record_old_content({}, {});
    sync_directory_of(file);
    tell(report, "Unable to create a backup", backup, error);
    return ReplaceResult::BackupFailed;
}

} // namespace

void report_file_failure(std::string_view message, const std::string& path, int error)
{
    tell({}, message, path, error);
}

int copy_stream(std::FILE* source, std::FILE* output)
{
    char buffer[65536];
    for (;;) {
        auto count = std::fread(buffer, 1, sizeof buffer, source);
        if (count > 0 && std::fwrite(buffer, 1, count, output) != count)
            return failure_reason();
        if (count < sizeof buffer)
            break;
    }
    return std::ferror(source) ? failure_reason() : 0;
}

std::optional<std::string> follow_links(const std::string& path)
{
    std::string current = path;
    for (int links = 0; links <= max_links; ++links) {
        struct stat status { };
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        std::error_code error;
        std::string next = std::filesystem::read_symlink(current, error).string();
        if (error || next.empty())
            return std::nullopt;
        current = next.front() == '/' ? next : join(directory_of(current), next);
    }
    return std::nullopt;
}

ReplaceResult replace_file(
    const std::string& target, BackupNamer backup_name, const ContentWriter& write_content, const FailureReport& report)
{
    auto file = follow_links(target);
    struct stat status { };
    bool exists = file && ::stat(file->c_str(), &status) == 0;
    // A directory is no file to write over, and renaming it away would be wrong; a
    // name ending in a slash names no file either.
    if (!file || file->empty() || file->back() == '/' || (exists && S_ISDIR(status.st_mode))) {
        tell(report, "Error opening file", file ? *file : target, unwritable_name_reason(file ? *file : target));
        return ReplaceResult::OpenFailed;
    }
    if (exists && !S_ISREG(status.st_mode))
        return write_in_place(*file, write_content, report);

    WriteSignalGuard guard;
    std::string backup = backup_name && exists && status.st_size > 0 ? backup_name(*file) : std::string();
    if (!exists) {
        Attributes created;
        created.mode = created_mode();
        return replace_by_rename(guard, *file, created, backup, write_content, report)
            .value_or(ReplaceResult::WriteFailed);
    }
    bool extended_known = false;
    Attributes attributes = attributes_of(*file, status, extended_known);
    // A file with more names than this one keeps them all only when written in place,
    // and so does one whose attributes are not all known.
    if (!extended_known || status.st_nlink > 1)
        return rewrite_in_place(guard, *file, status, attributes, backup, write_content, report);
    if (auto replaced = replace_by_rename(guard, *file, attributes, backup, write_content, report))
        return *replaced;
    return rewrite_in_place(guard, *file, status, attributes, backup, write_content, report);
}

} // namespace view
