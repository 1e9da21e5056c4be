// Line ends: detection over raw file bytes (before the line store drops carriage
// returns) and the merge rule.
#include "view/line_ends.h"

namespace view {

std::optional<LineEnd> detect_line_end(std::string_view bytes)
{
    std::size_t after_cr = 0;
    std::size_t alone = 0;
    std::optional<LineEnd> first;
    for (std::size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1)) {
        bool crlf = i > 0 && bytes[i - 1] == '\r';
        ++(crlf ? after_cr : alone);
        if (!first)
            first = crlf ? LineEnd::CrLf : LineEnd::Lf;
    }
    if (after_cr == alone)
        return first;
    return after_cr > alone ? LineEnd::CrLf : LineEnd::Lf;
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
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Lf:
        return "\n";
    }
    return "\r\n";
}

} // namespace view
