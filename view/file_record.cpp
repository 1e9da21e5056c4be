// Loaded files: text-mode loading into line stores and installing a file into
// File 1 or File 2 of a comparison.
//
// Invariants (beside the comparison's own, view/comparison.h):
//  (1) Loading either file leaves both records without tables and both panes at
//      row 0; a failed load changes nothing.
#include "view/file_record.h"

#include "engine/alert.h"
#include "view/comparison.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace view {

// The bits of LineStore::m_carriage_returns.
constexpr std::uint8_t CR_AT_END = 1; // a carriage return stood last in the line
constexpr std::uint8_t CR_INSIDE = 2; // one stood before another byte of the line

LineStore LineStore::from_file_bytes(std::string_view bytes)
{
    constexpr char carriage_return = 13;

    LineStore store;
    store.m_text.reserve(bytes.size());
    std::size_t at = 0;
    // Every line feed ends a line; so do the bytes after the last one when there are
    // any, a carriage return included: a last line of only carriage returns is a line
    // to the engine, so it stays one here.
    while (at < bytes.size()) {
        std::size_t feed = bytes.find('\n', at);
        std::size_t stop = feed == std::string_view::npos ? bytes.size() : feed;
        std::string_view line = bytes.substr(at, stop - at);
        at = feed == std::string_view::npos ? bytes.size() : feed + 1;

        auto line_start = static_cast<ByteCount>(store.m_text.size());
        std::uint8_t bits = 0;
        std::size_t cr = line.find(carriage_return);
        if (cr == std::string_view::npos) {
            store.m_text.append(line);
        } else {
            // The first carriage return stands inside the line unless it is its last byte.
            bits = static_cast<std::uint8_t>((line.back() == carriage_return ? CR_AT_END : 0)
                | (cr + 1 < line.size() ? CR_INSIDE : 0));
            for (std::size_t from = 0; from < line.size(); from = cr + 1) {
                cr = std::min(line.find(carriage_return, from), line.size());
                store.m_text.append(line.substr(from, cr - from));
            }
        }
        store.m_lines.push_back({ line_start, static_cast<ByteCount>(store.m_text.size()) - line_start });
        // The flags start with the first line that has a carriage return.
        if (bits != 0 || !store.m_carriage_returns.empty()) {
            store.m_carriage_returns.resize(store.m_lines.size() - 1);
            store.m_carriage_returns.push_back(bits);
        }
    }
    store.m_line_end = detect_line_end(bytes);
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

LineCarriageReturns LineStore::carriage_returns(LineNumber index) const
{
    assert(index >= 0 && index < line_count() && "line index outside the store");
    if (m_carriage_returns.empty())
        return {};
    auto bits = m_carriage_returns[static_cast<std::size_t>(index)];
    return { (bits & CR_AT_END) != 0, (bits & CR_INSIDE) != 0 };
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

// "Error opening file", and on a second line the path and the system's reason.
static void report_open_failure(const std::string& path, int error)
{
    show_alert("Error opening file\n" + path + ": " + std::strerror(error), ALERT_ERROR);
}

std::optional<LineStore> load_text_file(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        report_open_failure(path, errno);
        return std::nullopt;
    }
    // Closes the file on every way out, running out of memory included.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };
    try {
        struct stat status {};
        if (::fstat(descriptor, &status) != 0) {
            report_open_failure(path, errno);
            return std::nullopt;
        }
        if (S_ISDIR(status.st_mode)) {
            report_open_failure(path, EISDIR);
            return std::nullopt;
        }
        std::string bytes;
        if (S_ISREG(status.st_mode))
            bytes.reserve(static_cast<std::size_t>(status.st_size));
        if (!read_all(descriptor, bytes)) {
            report_open_failure(path, errno);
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
