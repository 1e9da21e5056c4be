// SPDX-License-Identifier: MIT
// The compiled form of a find pattern, shared by the pattern's matching in one line
// and the searches that look for a match in many lines at once.
#pragma once

#include "view/find/find_pattern.h"

#include <locale.h>
#include <regex.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// The leftmost place at or after from where required[which] stands in text.
    std::optional<FoundBytes> leftmost_required(std::string_view text, ByteCount from, std::size_t which) const;

    bool regular_expression = false;
    // Every match holds one of these runs of bytes (in lower case when case is
    // folded): a literal its own bytes; an expression, for each of its
    // alternatives, the rarest run of plain characters that one needs (none when
    // one alternative is not sure of any), never a line feed or carriage return. A
    // line holding none of them holds no match.
    std::vector<std::string> required;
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

/// For each alternative at the top of the extended regular expression pattern, the
/// rarest run of plain characters a match of it holds (groups, classes and
/// repeats break runs); none at all when one alternative is not sure of any.
/// Exposed for the tests.
std::vector<std::string> required_literals(std::string_view pattern);

} // namespace view
