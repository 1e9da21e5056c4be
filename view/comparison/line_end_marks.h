// SPDX-License-Identifier: MIT
// The mark a pane draws at the end of a line whose only change is its line end
// (CR LF against LF, or a last line without one): both lines look the same, so the
// line end is named where the text ends.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include <optional>
#include <string_view>

namespace view {

/// The name of line index's line end in store: "CRLF", "LF", "CR" (a carriage return
/// that ends the file), or "EOF" for a last line that ends with the file.
std::string_view line_end_name(const LineStore& store, LineNumber index);

/// For line (0-based) of pane's file, a line of difference k: the name of its line
/// end (line_end_name) when its partner on the other side (the line at the same
/// place in the difference, which has as many lines on both sides) is drawn alike
/// (LineStore::drawn_text) but ends otherwise; nothing for any other line.
std::optional<std::string_view> line_end_only_change(
    const Comparison& comparison, Pane pane, DiffIndex k, LineNumber line);

} // namespace view
