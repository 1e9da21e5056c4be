// The main window's caption and the line-ends finding it reports.
#include "shell/caption.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

// The components of a path, split at "/" and "\" (a leading separator gives an
// empty first component, so the root shows when the whole path is needed).
std::vector<std::string_view> components_of(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t separator = path.find_first_of("/\\", start);
        if (separator == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, separator - start));
        start = separator + 1;
    }
}

// The last count components, joined by "/".
std::string last_components(const std::vector<std::string_view>& parts, std::size_t count)
{
    std::size_t first = parts.size() - std::min(count, parts.size());
    std::string joined;
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (i > first)
            joined += '/';
        joined += parts[i];
    }
    return joined;
}

// The written path named as the loaded files are: long enough to be told apart from
// each of them, so that a Write over File 1 reads as File 1 does.
std::string written_name(const CaptionFacts& facts)
{
    std::string name = distinct_names(facts.written_path, facts.written_path).first;
    for (auto loaded : { facts.path1, facts.path2 }) {
        if (loaded.empty())
            continue;
        auto against = distinct_names(facts.written_path, loaded).first;
        if (against.size() > name.size())
            name = against;
    }
    return name;
}

std::string event_text(const CaptionFacts& facts)
{
    switch (facts.event) {
    case CaptionEvent::None:
        return {};
    case CaptionEvent::Compared:
        if (facts.difference_count == 0)
            return "identical";
        if (facts.difference_count == 1)
            return "1 difference";
        return std::to_string(facts.difference_count) + " differences";
    case CaptionEvent::WentTo:
        return "difference " + std::to_string(facts.difference + 1) + " of " + std::to_string(facts.difference_count);
    case CaptionEvent::Written:
        return "written to " + written_name(facts);
    }
    return {};
}

std::string line_ends_text(LineEnds line_ends)
{
    switch (line_ends) {
    case LineEnds::Other:
        return {};
    case LineEnds::File1UsesCrLf:
        return "only line ends differ: File 1 uses CR LF";
    case LineEnds::File2UsesCrLf:
        return "only line ends differ: File 2 uses CR LF";
    case LineEnds::Mixed:
        return "only line ends differ: each file uses CR LF on some lines";
    }
    return {};
}

bool ends_in_cr(std::string_view line) { return !line.empty() && line.back() == '\r'; }

std::string_view without_final_cr(std::string_view line) { return ends_in_cr(line) ? line.substr(0, line.size() - 1) : line; }

} // namespace

std::pair<std::string, std::string> distinct_names(std::string_view path1, std::string_view path2)
{
    auto parts1 = components_of(path1), parts2 = components_of(path2);
    std::size_t longest = std::max(parts1.size(), parts2.size());
    std::size_t count = 1;
    if (path1 != path2) {
        while (count < longest && last_components(parts1, count) == last_components(parts2, count))
            ++count;
    }
    return { last_components(parts1, count), last_components(parts2, count) };
}

std::string compose_caption(const CaptionFacts& facts)
{
    std::string caption(PROGRAM_CAPTION);
    auto append = [&](const std::string& part) {
        if (part.empty())
            return;
        caption += CAPTION_SEPARATOR;
        caption += part;
    };
    if (!facts.path1.empty() || !facts.path2.empty()) {
        auto [name1, name2] = distinct_names(facts.path1, facts.path2);
        append((facts.path1.empty() ? "(no File 1)" : name1) + " and " + (facts.path2.empty() ? "(no File 2)" : name2));
    }
    append(event_text(facts));
    append(line_ends_text(facts.line_ends));
    return caption;
}

LineEnds line_end_difference(std::span<const RawDifference> differences)
{
    bool crlf_in_file1 = false, crlf_in_file2 = false;
    for (auto& difference : differences) {
        if (difference.left.size() != difference.right.size())
            return LineEnds::Other;
        for (std::size_t i = 0; i < difference.left.size(); ++i) {
            auto left = difference.left[i], right = difference.right[i];
            if (without_final_cr(left) != without_final_cr(right))
                return LineEnds::Other;
            crlf_in_file1 = crlf_in_file1 || (ends_in_cr(left) && !ends_in_cr(right));
            crlf_in_file2 = crlf_in_file2 || (ends_in_cr(right) && !ends_in_cr(left));
        }
    }
    if (crlf_in_file1 && crlf_in_file2)
        return LineEnds::Mixed;
    if (crlf_in_file1)
        return LineEnds::File1UsesCrLf;
    return crlf_in_file2 ? LineEnds::File2UsesCrLf : LineEnds::Other;
}

bool differ_only_in_line_ends(std::span<const RawDifference> differences)
{
    return line_end_difference(differences) != LineEnds::Other;
}

} // namespace shell
