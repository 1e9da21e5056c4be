// SPDX-License-Identifier: MIT
// Line ends: detection over raw file bytes (before the line store drops carriage
// returns) and the merge rule.
#include "view/text/line_ends.h"

namespace view {

std::optional<LineEnd> detect_line_end(std::string_view bytes)
{
    LineEndCount count;
    for (std::size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1))
        count.add(i > 0 && bytes[i - 1] == '\r');
    return count.line_end();
}

LineEnd merged_line_end(std::optional<LineEnd> local, std::optional<LineEnd> remote)
{
    if (local)
        return *local;
    return remote.value_or(LineEnd::Lf);
}

std::string_view line_end_text(LineEnd end)
{
    switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    }
    return "\r\n";
}

} // namespace view
