// Whole-file replacement: the new content goes to a fresh file in the target's
// directory and is renamed over the target once written, flushed and synced.
//
// The steps, with F the file the target names (links followed), N the new file,
// K a second name for F's old content and B the backup:
//  (1) With a backup due, K is made first: a hard link to F, or, where the file
//      system has no links, a synced copy. Failure: nothing was made.
//  (2) The content is written to N, flushed, given F's owner and mode, synced and
//      closed. Failure: N and K are removed.
//  (3) N is renamed over F; from here F holds all of the new content. Failure: N
//      and K are removed.
//  (4) K is renamed to B, which replaces an older backup in one step. Failure: K is
//      renamed back over F, which so regains its old content, and B is untouched.
// Invariants: F's name always holds either its old content or all of the new one;
// B changes only by a rename; K is removed only while F still holds the old content.
#include "view/file_replace.h"

#include "engine/alert.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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
int failure_reason() { return errno != 0 ? errno : EIO; }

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
template<typename Make>
std::optional<OwnedName> make_sibling(const std::string& path, Make make, int& error)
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

// What a file takes over from the one it replaces.
struct Attributes {
    mode_t mode; // permission bits
    std::optional<std::pair<uid_t, gid_t>> owner; // set when it is not ours
};

enum class FillResult {
    Done,
    ContentFailed, // the content writer failed and reported it
    SystemFailed, // a write, flush, sync or close failed; not reported yet
};

// A new, empty file beside a path, open for writing; removed unless kept.
class NewFile {
public:
    explicit NewFile(const std::string& beside)
    {
        auto name = make_sibling(beside, [this](const std::string& candidate) {
            m_descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return m_descriptor < 0 ? errno : 0;
        }, m_error);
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

    /// Writes the content, gives the file its attributes, syncs and closes it.
    FillResult fill(const ContentWriter& write_content, const Attributes& attributes)
    {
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
        // Owner first: a change of owner clears the set-id bits. When it is refused,
        // they are not given to a file that is now ours.
        if (attributes.owner && ::fchown(m_descriptor, attributes.owner->first, attributes.owner->second) != 0)
            mode &= ~mode_t(S_ISUID | S_ISGID);
        if (::fchmod(m_descriptor, mode) != 0 || ::fsync(m_descriptor) != 0 || close() != 0)
            return system_failed();
        return FillResult::Done;
    }

private:
    FillResult system_failed()
    {
        m_error = failure_reason();
        return FillResult::SystemFailed;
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

// Step (1): a second name for file's old content, beside it. Nothing when it cannot
// be made, with error set to why.
std::optional<OwnedName> keep_old_content(const std::string& file, const Attributes& attributes, int& error)
{
    auto linked = make_sibling(file, [&](const std::string& candidate) {
        return ::link(file.c_str(), candidate.c_str()) == 0 ? 0 : errno;
    }, error);
    if (linked)
        return linked;
    // Only a file system without hard links is worth a copy; any other refusal (a
    // read-only directory, no room) would refuse the copy as well.
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK)
        return std::nullopt;
    NewFile copy(file);
    if (!copy.created()) {
        error = copy.error();
        return std::nullopt;
    }
    std::FILE* source = std::fopen(file.c_str(), "rb");
    if (!source) {
        error = errno;
        return std::nullopt;
    }
    auto result = copy.fill([source](std::FILE* stream) { return copy_stream(source, stream); }, attributes);
    std::fclose(source);
    if (result != FillResult::Done) {
        error = copy.error();
        return std::nullopt;
    }
    return copy.take_name();
}

// A device or a pipe: no file can stand in for it, so it is written as it is. A
// pipe that nobody reads would block the open for as long as that lasts; it is
// opened without waiting, and refused.
ReplaceResult write_in_place(const std::string& file, const ContentWriter& write_content)
{
    int descriptor = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENXIO) {
            show_alert("Error opening file\n" + file + ": nothing is reading from this pipe", ALERT_ERROR);
            return ReplaceResult::OpenFailed;
        }
        report_file_failure("Error opening file", file, errno);
        return ReplaceResult::OpenFailed;
    }
    // From here the writes wait for the reader, as on any pipe.
    int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* output = flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (!output) {
        report_file_failure("Error opening file", file, failure_reason());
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
        report_file_failure("Error writing file", file, error);
    return written != 0 || error != 0 ? ReplaceResult::WriteFailed : ReplaceResult::Replaced;
}

// Why a target names no file that could be written: what the system says of the
// name, or that it is a directory.
int unwritable_name_reason(const std::string& path)
{
    struct stat status {};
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

} // namespace

void report_file_failure(std::string_view message, const std::string& path, int error)
{
    show_alert(std::string(message) + "\n" + path + ": " + std::strerror(error), ALERT_ERROR);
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
        struct stat status {};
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

ReplaceResult replace_file(const std::string& target, BackupNamer backup_name, const ContentWriter& write_content)
{
    auto file = follow_links(target);
    struct stat status {};
    bool exists = file && ::stat(file->c_str(), &status) == 0;
    // A directory is no file to write over, and renaming it away would be wrong; a
    // name ending in a slash names no file either.
    if (!file || file->empty() || file->back() == '/' || (exists && S_ISDIR(status.st_mode))) {
        report_file_failure("Error opening file", file ? *file : target, unwritable_name_reason(file ? *file : target));
        return ReplaceResult::OpenFailed;
    }
    if (exists && !S_ISREG(status.st_mode))
        return write_in_place(*file, write_content);

    Attributes attributes { created_mode(), std::nullopt };
    if (exists) {
        attributes.mode = status.st_mode & 07777;
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid())
            attributes.owner = std::pair { status.st_uid, status.st_gid };
    }

    std::optional<OwnedName> old_content;
    if (backup_name && exists && status.st_size > 0) {
        int error = 0;
        old_content = keep_old_content(*file, attributes, error);
        if (!old_content) {
            report_file_failure("Unable to create a backup", backup_name(*file), error);
            return ReplaceResult::BackupFailed;
        }
    }

    NewFile content(*file);
    if (!content.created()) {
        report_file_failure("Error opening file", *file, content.error());
        return ReplaceResult::OpenFailed;
    }
    switch (content.fill(write_content, attributes)) {
    case FillResult::Done:
        break;
    case FillResult::ContentFailed:
        return ReplaceResult::WriteFailed;
    case FillResult::SystemFailed:
        report_file_failure("Error writing file", *file, content.error());
        return ReplaceResult::WriteFailed;
    }
    if (std::rename(content.path().c_str(), file->c_str()) != 0) {
        report_file_failure("Error writing file", *file, errno);
        return ReplaceResult::WriteFailed;
    }
    content.take_name().keep();
    if (!old_content) {
        sync_directory_of(*file);
        return ReplaceResult::Replaced;
    }

    // From here the old content must survive under some name whatever fails (4).
    std::string kept = old_content->path();
    old_content->keep();
    std::string backup = backup_name(*file);
    if (std::rename(kept.c_str(), backup.c_str()) == 0) {
        sync_directory_of(*file);
        return ReplaceResult::Replaced;
    }
    int error = errno;
    // FIXME: when even this rename fails, the old content stays under its hidden name.
    std::rename(kept.c_str(), file->c_str());
    sync_directory_of(*file);
    report_file_failure("Unable to create a backup", backup, error);
    return ReplaceResult::BackupFailed;
}

} // namespace view
