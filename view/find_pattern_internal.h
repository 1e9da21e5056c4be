// SPDX-License-Identifier: MIT
// The compiled form of a find pattern, shared by the pattern's matching in one line
// and the searches that look for a match in many lines at once.
#pragma once

#include "view/find_pattern.h"

#include <locale.h>
#include <regex.h>

#include <optional>
#include <string>
#include <string_view>

namespace view {

/// A run of bytes found by the matcher: first up to, not including, end.
struct FoundBytes {
    ByteCount first;
    ByteCount end;
};

struct FindPattern::Compiled {
    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled();

    /// The leftmost match at or after from (at most text.size()) in text, for a
    /// regular expression the longest there; lines may stand one after the other
    /// in text, each ended by a line feed, and from must then be where one starts
    /// or lie inside one. No match of a literal holds a line feed; a match of a
    /// regular expression can (a bracket expression or \s may match one).
    std::optional<FoundBytes> leftmost(std::string_view text, ByteCount from) const;
    /// The leftmost place at or after from where the bytes every match holds stand
    /// in text (the literal itself, or `required` of an expression); none when
    /// there are no such bytes.
    std::optional<FoundBytes> leftmost_required(std::string_view text, ByteCount from) const;

    bool regular_expression = false;
    // Bytes every match holds, in lower case when case is folded: a literal's own
    // bytes; for an expression, the longest run of plain characters it needs
    // wherever it matches (empty when none is sure), never a line feed or carriage
    // return. A line without them holds no match.
    std::string required;
    bool fold_case = false;
    // A regular expression: compiled in and run under the C locale, whatever the
    // locale of the process.
    regex_t regex {};
    locale_t c_locale = nullptr; // null: newlocale failed, the thread's locale is used
    bool regex_compiled = false;
};

/// Whether a literal can be searched in many lines at once: it holds no line feed
/// and no carriage return, which a line's text never holds. Always for an expression.
bool searchable_across_lines(const FindPattern::Compiled& compiled);

/// The longest run of plain characters that every match of the extended regular
/// expression pattern holds, or empty when it is not sure of one (an alternation at
/// the top, groups, classes and repeats break runs). Exposed for the tests.
std::string required_literal(std::string_view pattern);

} // namespace view
