// SPDX-License-Identifier: MIT
// Line ends of the merged file: which line end a file's raw bytes use, and the rule
// that gives a merged file the line ends of the files it came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace view {

/// The line end the writer puts after every line.
enum class LineEnd {
    CrLf, // carriage return and line feed: Write's own line end
    Lf, // line feed alone
};

/// The line feeds of a file's raw bytes counted one at a time, in file order, and
/// the line end they make: CR LF when more of them follow a carriage return than
/// not, LF when fewer; a tie goes to the end of the first line. Nothing when no line
/// feed was counted (an empty file, or one unended line).
class LineEndCount {
public:
    void add(bool after_carriage_return)
    {
        ++(after_carriage_return ? m_after_cr : m_alone);
        if (!m_first)
            m_first = after_carriage_return ? LineEnd::CrLf : LineEnd::Lf;
    }
    std::optional<LineEnd> line_end() const
    {
        if (m_after_cr == m_alone)
            return m_first;
        return m_after_cr > m_alone ? LineEnd::CrLf : LineEnd::Lf;
    }

private:
    std::int64_t m_after_cr = 0; // line feeds after a carriage return
    std::int64_t m_alone = 0; // line feeds after anything else
    std::optional<LineEnd> m_first; // the kind of the first line feed
};

/// The line end of a file's raw bytes, as LineEndCount gives it.
std::optional<LineEnd> detect_line_end(std::string_view bytes);

/// The line end of a merged file made from LOCAL and REMOTE: LOCAL's, else (LOCAL
/// empty or unended) REMOTE's, else LF, the line end of the repositories that hand a
/// merge to us.
LineEnd merged_line_end(std::optional<LineEnd> local, std::optional<LineEnd> remote);

/// The bytes of a line end.
std::string_view line_end_text(LineEnd end);

} // namespace view
