// SPDX-License-Identifier: MIT
// Tidy paths, cut in the middle of their folders.
#include "shell/title_text.h"

#include <vector>

namespace shell {

namespace {

// A path split for cutting: what comes before the folders (the root "/" or
// nothing), the folders, the file's name.
struct PathParts {
    std::string root;
    std::vector<std::string> folders;
    std::string name;
};

PathParts split(std::string_view path)
{
    PathParts parts;
    if (path.starts_with('/')) {
        parts.root = "/";
        path.remove_prefix(1);
    }
    std::size_t slash;
    while ((slash = path.find('/')) != std::string_view::npos) {
        parts.folders.emplace_back(path.substr(0, slash));
        path.remove_prefix(slash + 1);
    }
    parts.name = path;
    return parts;
}

// parts with the folders head .. folders.size() - tail cut, shown as CUT_FOLDERS;
// head + tail == folders.size() shows the whole path.
std::string joined(const PathParts& parts, std::size_t head, std::size_t tail)
{
    std::string text = parts.root;
    for (std::size_t i = 0; i < head; ++i)
        text += parts.folders[i] + "/";
    if (head + tail < parts.folders.size())
        text += std::string(CUT_FOLDERS) + "/";
    for (std::size_t i = parts.folders.size() - tail; i < parts.folders.size(); ++i)
        text += parts.folders[i] + "/";
    return text + parts.name;
}

// Every cut of path from the whole to the name alone, longest first: each step cuts
// one more folder, from the side that keeps more of them (the head on a tie), so the
// cut stays in the middle.
std::vector<std::string> cuts_of(std::string_view path)
{
    PathParts parts = split(path);
    std::size_t head = (parts.folders.size() + 1) / 2;
    std::size_t tail = parts.folders.size() / 2;
    std::vector<std::string> cuts { joined(parts, head, tail) };
    while (head + tail > 0) {
        if (head >= tail)
            --head;
        else
            --tail;
        cuts.push_back(joined(parts, head, tail));
    }
    if (!parts.folders.empty() || !parts.root.empty())
        cuts.push_back(parts.name);
    return cuts;
}

} // namespace

std::string tidy_path(std::string_view path)
{
    std::string tidy;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '/' && tidy.ends_with('/'))
            continue; // a run of "/"
        if (c == '.' && tidy.ends_with('/') && (i + 1 == path.size() || path[i + 1] == '/'))
            continue; // "/./" or a final "/."
        tidy += c;
    }
    if (tidy.size() > 1 && tidy.ends_with('/'))
        tidy.pop_back();
    return tidy;
}

std::string fit_path(std::string_view path, const std::function<bool(const std::string&)>& fits)
{
    std::vector<std::string> cuts = cuts_of(path);
    for (const std::string& cut : cuts) {
        if (fits(cut))
            return cut;
    }
    return cuts.back();
}

std::string title_text(
    std::string_view path, std::string_view target, const std::function<bool(const std::string&)>& fits)
{
    std::string tidy = tidy_path(path);
    if (target.empty())
        return fit_path(tidy, fits);
    std::string tidy_target = tidy_path(target);
    std::vector<std::string> cuts = cuts_of(tidy);
    for (const std::string& cut : cuts) {
        std::string text = cut + std::string(WRITE_TARGET_MARK) + tidy_target;
        if (fits(text))
            return text;
    }
    // The file's name alone does not leave room for the whole target.
    std::string head = cuts.back() + std::string(WRITE_TARGET_MARK);
    return head + fit_path(tidy_target, [&](const std::string& cut) { return fits(head + cut); });
}

} // namespace shell
