// Loaded files: text-mode loading into line stores and installing a file into
// File 1 or File 2 of a comparison.
//
// Invariants (beside the comparison's own, view/comparison.h):
//  (1) Loading either file leaves both records without tables and both panes at
//      row 0; a failed load changes nothing.
#include "view/file_record.h"

#include "engine/alert.h"
#include "view/comparison.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace view {

LineStore LineStore::from_file_bytes(std::string_view bytes)
{
    constexpr char carriage_return = 13;

    LineStore store;
    store.m_text.reserve(bytes.size());
    ByteCount line_start = 0;
    // Whether the line being read has any byte, a carriage return included: a last
    // line of only carriage returns is a line to the engine, so it stays one here.
    bool line_open = false;
    for (char c : bytes) {
        if (c == '\n') {
            auto end = static_cast<ByteCount>(store.m_text.size());
            store.m_lines.push_back({ line_start, end - line_start });
            line_start = end;
            line_open = false;
            continue;
        }
        line_open = true;
        if (c != carriage_return)
            store.m_text.push_back(c);
    }
    if (line_open) {
        auto end = static_cast<ByteCount>(store.m_text.size());
        store.m_lines.push_back({ line_start, end - line_start });
    }
    return store;
}

LineStore LineStore::from_lines(const std::vector<std::string>& lines)
{
    LineStore store;
    for (auto& line : lines) {
        auto start = static_cast<ByteCount>(store.m_text.size());
        store.m_text += line;
        store.m_lines.push_back({ start, static_cast<ByteCount>(line.size()) });
    }
    return store;
}

std::string_view LineStore::line(LineNumber index) const
{
    assert(index >= 0 && index < line_count() && "line index outside the store");
    auto& span = m_lines[static_cast<std::size_t>(index)];
    return std::string_view(m_text).substr(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.length));
}

std::string_view LineStore::shown_text(LineNumber index) const
{
    auto text = line(index);
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

// Reads the whole file behind descriptor into bytes; false on a read error.
static bool read_all(int descriptor, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<LineStore> load_text_file(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        show_alert("Error opening file", ALERT_ERROR);
        return std::nullopt;
    }
    // Closes the file on every way out, running out of memory included.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };
    try {
        struct stat status {};
        std::string bytes;
        bool ok = ::fstat(descriptor, &status) == 0 && !S_ISDIR(status.st_mode);
        if (ok && S_ISREG(status.st_mode))
            bytes.reserve(static_cast<std::size_t>(status.st_size));
        if (!ok || !read_all(descriptor, bytes)) {
            show_alert("Error opening file", ALERT_ERROR);
            return std::nullopt;
        }
        return LineStore::from_file_bytes(bytes);
    } catch (const std::bad_alloc&) {
        show_alert("Not enough memory to load the file", ALERT_ERROR);
        return std::nullopt;
    }
}

LoadResult install_file(Comparison& comparison, Pane pane, const std::string& path)
{
    auto store = load_text_file(path);
    if (!store)
        return LoadResult::Failed;
    FileRecord& record = comparison.record_of(pane);
    record.path = path;
    record.line_count = store->line_count();
    record.lines = std::move(store);
    comparison.release_difference_tables();
    comparison.top_row = 0;
    comparison.shared_top_row = 0;
    assert(comparison.tables_consistent());
    return LoadResult::Loaded;
}

} // namespace view
