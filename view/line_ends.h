// Line ends of the merged file: which line end a file's raw bytes use, and the rule
// that gives a merged file the line ends of the files it came from.
#pragma once

#include <optional>
#include <string_view>

namespace view {

/// The line end the writer puts after every line.
enum class LineEnd {
    CrLf, // carriage return and line feed: Write's own line end
    Lf, // line feed alone
};

/// The line end of a file's raw bytes: CR LF when more of its line feeds follow a
/// carriage return than not, LF when fewer; a tie goes to the end of its first line.
/// Nothing when the bytes hold no line feed (an empty file, or one unended line).
std::optional<LineEnd> detect_line_end(std::string_view bytes);

/// The line end of a merged file made from LOCAL and REMOTE: LOCAL's, else (LOCAL
/// empty or unended) REMOTE's, else LF, the line end of the repositories that hand a
/// merge to us.
LineEnd merged_line_end(std::optional<LineEnd> local, std::optional<LineEnd> remote);

/// The bytes of a line end.
std::string_view line_end_text(LineEnd end);

} // namespace view
