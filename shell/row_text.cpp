// Row text of the difference panes: both steps hold the text to ROW_TEXT_LIMIT
// bytes, the most a row ever draws, however long the file line is.
#include "shell/row_text.h"

#include <algorithm>
#include <cstdio>

namespace shell {

std::string prepare_row_text(std::string_view line)
{
    std::string text;
    text.reserve(std::min(line.size() + 8, ROW_TEXT_LIMIT));
    for (char c : line) {
        if (text.size() >= ROW_TEXT_LIMIT || c == '\0')
            break;
        if (c == '\t')
            text.append(std::min<std::size_t>(8, ROW_TEXT_LIMIT - text.size()), ' ');
        else if (c == '&')
            text.append(std::min<std::size_t>(2, ROW_TEXT_LIMIT - text.size()), '&');
        else
            text.push_back(c);
    }
    return text;
}

std::string visible_row_text(std::string_view prepared, std::int64_t first_column,
    bool line_numbers_on, std::int64_t line_index)
{
    std::string_view visible;
    if (first_column < 0)
        first_column = 0;
    if (prepared.size() > static_cast<std::uint64_t>(first_column))
        visible = prepared.substr(static_cast<std::size_t>(first_column));
    if (!line_numbers_on)
        return std::string(visible);

    char number[32];
    std::snprintf(number, sizeof number, "%-4lld  ", static_cast<long long>(line_index + 1));
    std::string text(number);
    text.append(visible.substr(0, ROW_TEXT_LIMIT > text.size() ? ROW_TEXT_LIMIT - text.size() : 0));
    return text;
}

} // namespace shell
