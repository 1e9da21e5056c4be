// SPDX-License-Identifier: MIT
// Changes in lines: the table of cases, the pairing of a difference's
// lines, and properties of the spans on generated pairs (the bytes outside the
// spans agree on both sides; spans are whole characters).
#include "view/text/line_changes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace view;

namespace {

// The changed parts of a line, each in brackets: "int x = [2];".
std::string marked(std::string_view line, const std::vector<ByteSpan>& spans)
{
    // The cursor at holds the end of the span before, so the spans must ascend and not overlap.
    // For "int x = 2;" with the span { 8, 1 } the loop adds "int x = ", then "[2]", and leaves at
    // on 9 for the tail.
    std::string text;
    ByteCount at = 0;
    for (auto& span : spans) {
        // An offset below at would make the count negative, and the cast would turn it into a huge
        // one: substr would then copy the rest of the line, and the text would no longer match the
        // expected one.
        text += line.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(span.offset - at));
        text += '[';
        text += line.substr(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.length));
        text += ']';
        at = span.offset + span.length;
    }
    // Without spans at is still 0, so the line comes back as it is; that is how a row expects no
    // change on one side.
    text += line.substr(static_cast<std::size_t>(at));
    return text;
}

// The bytes of line outside the spans.
std::string unchanged_part(std::string_view line, const std::vector<ByteSpan>& spans)
{
    // The pieces are joined with nothing between them, so both sides of a pair can be compared
    // directly: "draw(x, y, width);" and "draw(x, y, height);" both become "draw(x, y, );".
    std::string text;
    ByteCount at = 0;
    for (auto& span : spans) {
        text += line.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(span.offset - at));
        at = span.offset + span.length;
    }
    text += line.substr(static_cast<std::size_t>(at));
    return text;
}

bool starts_a_cell(std::string_view line, ByteCount offset)
{
    // The end of the line is a boundary although no cell begins there. A span of trailing blanks
    // needs this: in "x;  " it is { 2, 2 } and ends at 4, the size of the line.
    if (offset == static_cast<ByteCount>(line.size()))
        return true;
    // The range starts at column 0 and is one column wider than the line, so that the last cell is
    // among those looked at.
    for (auto& cell : visible_cells(line, 0, line_width(line) + 1)) {
        if (cell.offset == offset)
            return true;
    }
    return false;
}

// Spans are ascending, disjoint, inside the line and start and end on cell
// boundaries, so no character is split from its bytes or its marks.
void expect_whole_cells(std::string_view line, const std::vector<ByteSpan>& spans)
{
    // The checks below are ASSERTs, which need a function returning void and leave just this
    // function: after a failure here the calling test goes on with its own next check.
    ByteCount previous_end = 0;
    for (auto& span : spans) {
        ASSERT_GT(span.length, 0);
        // Spans may touch, as an offset equal to the previous end passes; an overlap or a step
        // back does not.
        ASSERT_GE(span.offset, previous_end);
        ASSERT_LE(span.offset + span.length, static_cast<ByteCount>(line.size()));
        ASSERT_TRUE(starts_a_cell(line, span.offset)) << "span starts inside a character at " << span.offset;
        ASSERT_TRUE(starts_a_cell(line, span.offset + span.length)) << "span ends inside a character";
        previous_end = span.offset + span.length;
    }
}

TEST(LineChanges, TableOfCases)
{
    // Long words (7.x): a run of more than 64 bytes is compared by character.
    const std::string hash(64, 'a');
    const std::string longer(65, 'a');
    // This text ends with a quote and the text after begins with one, so the run of word
    // characters under test is exactly the 64 or 65 letters between the quotes.
    const std::string before = "expected_digest_of_the_release_archive = \"";
    const std::string after = "\"; // from the release notes";
    // The word is taken by value, so the caller's string stays as it was. Byte 30 becomes "b",
    // which is why the expected texts of 7.2 are cut at 30 and go on from 31.
    auto changed = [](std::string word) { return word.replace(30, 1, "b"); };
    // The marked texts are written as marked() gives them: brackets around a changed part, and the
    // plain line where that side has no span. The flag whole_lines is expected separately, since
    // equal lines and lines with nothing in common both lack a partly marked text.
    struct Case {
        const char* id;
        std::string left;
        std::string right;
        std::string left_marked;
        std::string right_marked;
        bool whole_lines;
    };
    // Rows 1.6, 1.7 and 2.4 fix when neighbouring changes join. In 1.6 one byte, "(", lies between
    // "f" and "a", so the result is one span { 4, 3 }; in 2.4 the two bytes "&&" keep { 6, 1 } and
    // { 9, 1 } apart. Rows 4.1 and 4.2 differ in kind: an invalid byte is marked alone, while a
    // valid accented letter belongs to its word, which is marked whole.
    const Case cases[] = {
        { "1.1 one changed character", "int x = 1;", "int x = 2;", "int x = [1];", "int x = [2];", false },
        { "1.2 changed word", "return count;", "return total;", "return [count];", "return [total];", false },
        { "1.3 changed identifier is whole", "value_12 = f(a);", "value_13 = f(a);", "[value_12] = f(a);",
            "[value_13] = f(a);", false },
        { "1.4 inserted prefix", "void f(int a)", "static void f(int a)", "void f(int a)", "[static ]void f(int a)",
            false },
        { "1.5 changed argument", "draw(x, y, width);", "draw(x, y, height);", "draw(x, y, [width]);",
            "draw(x, y, [height]);", false },
        { "1.6 changes one byte apart read as one", "x = f(a);", "x = g(b);", "x = [f(a]);", "x = [g(b]);", false },
        { "1.7 changes further apart stay apart", "x = f(1, a);", "x = g(1, b);", "x = [f](1, [a]);",
            "x = [g](1, [b]);", false },
        { "2.1 one more blank", "a = b;", "a  = b;", "a = b;", "a [ ]= b;", false },
        { "2.2 trailing blanks", "x;", "x;  ", "x;", "x;[  ]", false },
        { "2.3 tab against spaces", "\tx = 1;", "    x = 1;", "[\t]x = 1;", "[    ]x = 1;", false },
        { "2.4 blanks inside, one place each", "if (a  &&  b)", "if (a && b)", "if (a [ ]&&[ ] b)", "if (a && b)",
            false },
        { "3.1 completely different", "foo(a, b);", "while (true) {", "[foo(a, b);]", "[while (true) {]", true },
        { "3.2 one side empty", "", "text", "", "[text]", true },
        { "3.3 different single words", "alpha", "omega", "[alpha]", "[omega]", true },
        { "4.1 invalid byte changed", "name = caf\xe9;", "name = caf\xe8;", "name = caf[\xe9];", "name = caf[\xe8];",
            false },
        { "4.2 last byte of a character changed", "x = caf\xc3\xa9;", "x = caf\xc3\xa8;", "x = [caf\xc3\xa9];",
            "x = [caf\xc3\xa8];", false },
        { "4.3 cut sequence completed", "x = a\xe2\x82;", "x = a\xe2\x82\xac;", "x = [a\xe2\x82];",
            "x = [a\xe2\x82\xac];", false },
        { "4.4 combining mark added", "s = \"e\";", "s = \"e\xcc\x81\";", "s = \"[e]\";", "s = \"[e\xcc\x81]\";",
            false },
        { "4.5 CJK character changed", "t(\"\xe6\x97\xa5\xe6\x9c\xac\");", "t(\"\xe6\x97\xa5\xe8\xaa\x9e\");",
            "t(\"\xe6\x97\xa5[\xe6\x9c\xac]\");", "t(\"\xe6\x97\xa5[\xe8\xaa\x9e]\");", false },
        { "5.1 equal lines", "same", "same", "same", "same", false },
        { "7.1 a word of 64 bytes is whole", before + hash + after, before + changed(hash) + after,
            before + "[" + hash + "]" + after, before + "[" + changed(hash) + "]" + after, false },
        { "7.2 one of 65 bytes is not", before + longer + after, before + changed(longer) + after,
            before + longer.substr(0, 30) + "[a]" + longer.substr(31) + after,
            before + longer.substr(0, 30) + "[b]" + longer.substr(31) + after, false },
        { "7.3 changed first character", "x" + longer, "y" + longer, "[x]" + longer, "[y]" + longer, false },
        { "7.4 inserted character", longer + "z" + longer, longer + "zz" + longer, longer + "z" + longer,
            longer + "z[z]" + longer, false },
        { "7.5 two changes apart", longer + "1" + longer + "2" + longer, longer + "3" + longer + "4" + longer,
            longer + "[1]" + longer + "[2]" + longer, longer + "[3]" + longer + "[4]" + longer, false },
        { "7.6 accented letters count as word characters", "\xc3\xa9" + longer + "\xc3\xa9",
            "\xc3\xa9" + longer + "\xc3\xa8", "\xc3\xa9" + longer + "[\xc3\xa9]", "\xc3\xa9" + longer + "[\xc3\xa8]",
            false },
        { "7.7 a mark stays with its letter", longer + "e\xcc\x81" + longer, longer + "o\xcc\x81" + longer,
            longer + "[e\xcc\x81]" + longer, longer + "[o\xcc\x81]" + longer, false },
    };
    // The checks are EXPECTs, so one wrong row does not hide the others, and the trace names the
    // row that failed.
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto changes = changes_in_pair(row.left, row.right);
        EXPECT_EQ(marked(row.left, changes.left), row.left_marked);
        EXPECT_EQ(marked(row.right, changes.right), row.right_marked);
        EXPECT_EQ(changes.whole_lines, row.whole_lines);
    }
}

// Three outcomes are told apart for long lines: exact spans, one span from the first change to the
// last, and the whole line. The expected values depend on how far apart the changes are, not just
// on the length of the line.
TEST(LineChanges, MegabyteLinesAreHighlightedOrGivenWhole)
{
    std::string words;
    // The seed is fixed and the standard defines the numbers mt19937 gives, so the text is the
    // same on each run.
    std::mt19937 random(5);
    static const char* const vocabulary[] = { "alpha", "beta", "gamma", "delta", "node", "value", "(", ")", ",", " " };
    while (words.size() < (1u << 20))
        words += vocabulary[random() % std::size(vocabulary)];

    // One word changed in the middle: that word alone.
    std::string left = words.substr(0, 500000) + " needle " + words.substr(500000);
    // The blanks around the word keep it a word of its own even if byte 500000 falls inside a word
    // of the vocabulary.
    std::string right = words.substr(0, 500000) + " thread " + words.substr(500000);
    auto one = changes_in_pair(left, right);
    // The sizes are asserted first because the checks below index the first span, which an empty
    // vector does not have.
    ASSERT_EQ(one.left.size(), 1u);
    ASSERT_EQ(one.right.size(), 1u);
    EXPECT_EQ(left.substr(static_cast<std::size_t>(one.left[0].offset), static_cast<std::size_t>(one.left[0].length)),
        "needle");
    EXPECT_EQ(
        right.substr(static_cast<std::size_t>(one.right[0].offset), static_cast<std::size_t>(one.right[0].length)),
        "thread");

    // Changes near both ends: too far apart to compare between, given as the part
    // from the first change to the last; closer, each change alone.
    std::string far_left = "(begin " + words + " end)";
    // The parentheses are equal on both sides and stay outside the span. It therefore starts at 1
    // and ends one byte before the end of the line, and whole_lines stays false.
    std::string far_right = "(start " + words + " stop)";
    auto far = changes_in_pair(far_left, far_right);
    ASSERT_EQ(far.left.size(), 1u);
    EXPECT_EQ(far.left[0].offset, 1);
    EXPECT_EQ(far.left[0].offset + far.left[0].length, static_cast<ByteCount>(far_left.size() - 1));
    EXPECT_FALSE(far.whole_lines);
    std::string near_left = "begin " + words.substr(0, 3000) + " end";
    std::string near_right = "start " + words.substr(0, 3000) + " stop";
    // Here 3000 bytes lie between the changes instead of a megabyte, and the two words are
    // expected as separate spans.
    auto near = changes_in_pair(near_left, near_right);
    EXPECT_EQ(marked(near_left, near.left), "[begin] " + words.substr(0, 3000) + " [end]");

    // Nothing in common: the whole lines.
    std::string other(words.rbegin(), words.rend());
    // The reversed text still holds the same brackets, commas and blanks, so scattered equal bytes
    // must not count as something in common. The differing "x" and "y" keep the lines from sharing
    // a first or last byte, and add the 2 to the expected length.
    auto different = changes_in_pair("x" + words + "x", "y" + other + "y");
    EXPECT_TRUE(different.whole_lines);
    ASSERT_EQ(different.left.size(), 1u);
    ASSERT_EQ(different.right.size(), 1u);
    EXPECT_EQ(different.left[0].length, static_cast<ByteCount>(words.size() + 2));
}

// Given a character changed inside a very long run of word characters (a data
// line of 5 MB), we should get that character alone, not the run, which would
// fill the whole line, wherever the character is.
TEST(LineChanges, LongWordsAreComparedByCharacter)
{
    std::mt19937 random(22);
    std::string hex;
    while (hex.size() < (5u << 20))
        hex += "0123456789abcdef"[random() % 16];
    // The positions cover a change with no equal text before it, one shortly after the start, one
    // in the middle and one with no equal text after it.
    for (std::size_t at : { std::size_t(0), std::size_t(10), hex.size() / 2, hex.size() - 1 }) {
        SCOPED_TRACE(at);
        std::string changed = hex;
        // The new digit always differs from the old one: "0" becomes "1" and any other digit
        // becomes "0". The length stays the same, so both sides expect the same offset.
        changed[at] = hex[at] == '0' ? '1' : '0';
        auto changes = changes_in_pair(hex, changed);
        EXPECT_FALSE(changes.whole_lines);
        EXPECT_EQ(changes.left, (std::vector<ByteSpan> { { static_cast<ByteCount>(at), 1 } }));
        EXPECT_EQ(changes.right, (std::vector<ByteSpan> { { static_cast<ByteCount>(at), 1 } }));
    }
}

// Generated pairs: a line and a mutation of it (pieces replaced, inserted or
// removed), with UTF-8, marks, invalid bytes and long words among the pieces.
TEST(LineChanges, SpansKeepTheUnchangedBytesEqualOnGeneratedPairs)
{
    // Some pieces are fragments that join with their neighbours: "\xe2\x82" followed by "\x80" is
    // one complete character, and a lone mark attaches to the letter before it. An edit of one
    // piece can thus change a character that began in another, and the span has to reach back to
    // its start.
    static const char* const pieces[] = { "a", "word", "other_name", "42", " ", "  ", "\t", "(", ")", ";", ",",
        "\xc3\xa9", "e\xcc\x81", "\xcc\x81", "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xff", "\xe2\x82", "\x80",
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef" }; // with its neighbours, a long word
    std::mt19937 random(9);
    // Both returns build a std::string, as a lambda without a declared return type needs them to
    // agree. The count and character form also keeps a zero byte, which would end a C string.
    auto piece = [&] {
        if (random() % 8 == 0)
            return std::string(1, static_cast<char>(random() % 256)); // any byte, zero included
        return std::string(pieces[random() % std::size(pieces)]);
    };
    for (int round = 0; round < 5000; ++round) {
        // Between 0 and 19 pieces are drawn, so empty lines occur as well.
        std::vector<std::string> parts;
        for (unsigned i = random() % 20; i > 0; --i)
            parts.push_back(piece());
        std::vector<std::string> mutated = parts;
        for (unsigned edits = 1 + random() % 3; edits > 0; --edits) {
            // An empty list would mean a remainder by zero, so it gets position 0, where an
            // insertion is still valid; erasing and replacing check for the empty list themselves.
            // As at is below the size otherwise, a piece is inserted before an existing one, not
            // after the last.
            std::size_t at = mutated.empty() ? 0 : random() % mutated.size();
            switch (random() % 3) {
            case 0: mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(at), piece()); break;
            case 1:
                if (!mutated.empty())
                    mutated.erase(mutated.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 2:
                if (!mutated.empty())
                    mutated[at] = piece();
                break;
            }
        }
        std::string left, right;
        for (auto& part : parts)
            left += part;
        for (auto& part : mutated)
            right += part;
        // All rounds draw from one generator, so a failing round comes back with the same pair
        // only when the rounds before it run too.
        SCOPED_TRACE("round " + std::to_string(round));
        auto changes = changes_in_pair(left, right);
        expect_whole_cells(left, changes.left);
        expect_whole_cells(right, changes.right);
        // What is left after cutting out the spans must be the same text on both sides. Marking
        // everything would also satisfy this; missing a changed byte would not.
        ASSERT_EQ(unchanged_part(left, changes.left), unchanged_part(right, changes.right));
        // One side may be without spans, as when a piece was just inserted, but not both. The
        // lines can also come out equal, for example when a piece is inserted and then removed
        // again, and then no span is allowed.
        if (left != right)
            ASSERT_FALSE(changes.left.empty() && changes.right.empty());
        else
            ASSERT_TRUE(changes.left.empty() && changes.right.empty());
    }
}

// The views point into the given strings, so the vector passed in must outlive the result; a
// temporary one would leave them dangling.
std::vector<std::string_view> views_of(const std::vector<std::string>& lines)
{
    return { lines.begin(), lines.end() };
}

TEST(LineChanges, PairsBySimilarityNotPosition)
{
    struct Case {
        const char* id;
        std::vector<std::string> left;
        std::vector<std::string> right;
        std::vector<LinePair> pairs;
    };
    const Case cases[] = {
        { "6.1 one changed line", { "int x = 1;" }, { "int x = 2;" }, { { 0, 0 } } },
        { "6.2 inserted line does not shift the later pairs", { "int alpha = 1;", "int beta = 2;", "int gamma = 3;" },
            { "// a new comment about it", "int alpha = 10;", "int beta = 20;", "int gamma = 30;" },
            { { 0, 1 }, { 1, 2 }, { 2, 3 } } },
        { "6.3 deleted line in the middle", { "open(file);", "check(status, 12);", "close(file);" },
            { "open(files);", "close(files);" }, { { 0, 0 }, { 2, 1 } } },
        { "6.4 nothing alike", { "alpha beta gamma" }, { "}" }, {} },
        { "6.5 blank lines pair with blank lines", { "", "x = compute(1);" }, { "x = compute(2);", "   " },
            { { 1, 0 } } },
        { "6.6 a side without lines", { "a" }, {}, {} },
        { "6.7 changed word", { "return count;" }, { "return total;" }, { { 0, 0 } } },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto left = views_of(row.left), right = views_of(row.right);
        // Comparing the vectors checks the order of the pairs as well as their content.
        EXPECT_EQ(pair_lines(left, right), row.pairs);
    }
}

TEST(LineChanges, LargeDifferencesArePairedByTheCheaperWalk)
{
    // 400 x 401 lines is past the optimal pairing's table; a line inserted at the
    // top still leaves every later line with its own partner.
    std::vector<std::string> left, right { "#include <inserted>" };
    std::mt19937 random(2);
    static const char* const names[] = { "count", "index", "buffer", "result", "offset", "length", "entry" };
    for (int i = 0; i < 400; ++i) {
        // The index i in the parentheses makes each line unique even where the random names and
        // numbers repeat, so there is one right partner for it.
        std::string line = std::string(names[random() % std::size(names)]) + "_" + std::to_string(random() % 100000)
            + " = " + names[random() % std::size(names)] + "(" + std::to_string(i) + ");";
        left.push_back(line);
        // The added comment keeps a line from being equal to its partner, so the pairs have to be
        // found by likeness rather than by equal text.
        right.push_back(line + " // changed");
    }
    auto pairs = pair_lines(views_of(left), views_of(right));
    // The 401st line, inserted at right index 0, is the one without a partner. The pairs run from
    // { 0, 1 } to { 399, 400 }, and the size is asserted before the loop indexes them.
    ASSERT_EQ(pairs.size(), 400u);
    for (std::int32_t i = 0; i < 400; ++i)
        EXPECT_EQ(pairs[static_cast<std::size_t>(i)], (LinePair { i, i + 1 }));
}

} // namespace
