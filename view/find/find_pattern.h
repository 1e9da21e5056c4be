// SPDX-License-Identifier: MIT
// A find pattern compiled once: literal text or an extended regular expression,
// with match case and whole word, and what it finds in one line. The searches over
// both panes (view/find/find.h) are built on it; the pattern itself knows nothing of
// panes or rows.
#pragma once

#include "view/text/text_columns.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// How a pattern's text is read and matched.
struct FindOptions {
    bool match_case = false; // off: the ASCII letters A-Z and a-z match either case
    bool whole_word = false; // a match must begin and end at a word edge
    bool regular_expression = false; // the text is a POSIX extended regular expression
    bool operator==(const FindOptions&) const = default;
};

/// One match in a line.
struct MatchSpan {
    ByteCount offset; // its first byte, 0-based in the line
    ByteCount length; // its bytes; 0 for an empty match of a regular expression
    bool operator==(const MatchSpan&) const = default;
};

/// A compiled find pattern. Matching is by bytes: a regular expression is compiled
/// in the C locale, so `.` and a bracket expression match one byte (`.` never a
/// zero byte, as POSIX has it), and case is folded for ASCII letters only, as the
/// literal search folds it; a match that begins or ends inside a UTF-8 character
/// is widened to the whole character. A regular expression may match empty text
/// (`^$` finds empty lines); a literal always matches its own length. Whole word
/// holds a match to the word edges of the changes in lines: it may not begin
/// or end inside a run of word characters, nor between a character and its
/// zero-width marks.
///
/// The matches of a line are found from its start, each the leftmost one at or
/// after the end of the one before (for a regular expression the longest there,
/// and one character further on after an empty one); a match that whole word
/// refuses is passed over by one byte (of an expression, the longest match at a
/// place is the one judged: a shorter one there is not tried). So they never
/// overlap, and a step from match to match meets exactly the matches that are
/// marked. A line of more than INT32_MAX bytes is matched by a regular expression
/// on its first INT32_MAX bytes.
class FindPattern {
public:
    /// The empty pattern: finds nothing.
    FindPattern();
    /// Compiles text under options. An empty text finds nothing; a regular
    /// expression that does not compile finds nothing and says why in error().
    FindPattern(std::string_view text, FindOptions options);
    ~FindPattern();
    FindPattern(FindPattern&&) noexcept;
    FindPattern& operator=(FindPattern&&) noexcept;
    // A compiled expression is not copied; compile the text and options again.
    FindPattern(const FindPattern&) = delete;
    FindPattern& operator=(const FindPattern&) = delete;

    const std::string& text() const { return m_text; }
    FindOptions options() const { return m_options; }
    /// Whether the pattern can find anything: its text is not empty and compiled.
    bool can_match() const;
    /// Why a regular expression did not compile, as "Not a valid regular expression:
    /// REASON" with the library's reason; empty when it compiled.
    const std::string& error() const { return m_error; }

    /// The matches in line (a line's whole text, zero bytes included), in order.
    std::vector<MatchSpan> matches_in_line(std::string_view line) const;
    /// The same, appended to matches, which is not cleared.
    void add_matches(std::string_view line, std::vector<MatchSpan>& matches) const;

    /// What a search over many lines at once must know (view/find/find.cpp).
    struct Compiled;
    const Compiled* compiled() const { return m_compiled.get(); }

private:
    std::string m_text;
    FindOptions m_options;
    std::string m_error; // empty once compiled
    std::unique_ptr<Compiled> m_compiled; // null for the empty pattern and a failure
};

/// Whether offset is a word edge of text: the start or the end, or a place between
/// two characters where no run of word characters goes on across it and no
/// zero-width mark follows.
bool is_word_edge(std::string_view text, ByteCount offset);

} // namespace view
