// SPDX-License-Identifier: MIT
#include "engine/option_scanner.h"

#include "alert_recorder.h"
#include "argument_vector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using engine::LONG_OPTIONS;
using engine::OptionScanner;
using engine::SHORT_OPTIONS;

namespace {

// One answer of the scanner. The optional keeps an option without an argument apart from one with
// an empty argument, as "--width=" gives.
struct Returned {
    int code;
    std::optional<std::string> argument;
    // Compares both fields, and is what the vector comparisons in EXPECT_EQ rely on.
    bool operator==(const Returned&) const = default;
};

// Found by GoogleTest when a comparison fails, so the message shows readable values instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Returned& r)
{
    out << "{" << r.code;
    // Adds the character for codes 33 to 126 only, so 's' prints as {115 's', none} while a code
    // such as 131 prints as a bare number.
    if (r.code > 32 && r.code < 127)
        out << " '" << static_cast<char>(r.code) << "'";
    return out << ", " << (r.argument ? "\"" + *r.argument + "\"" : "none") << "}";
}

// Everything a complete scan leaves behind, gathered so that a test can check the parts it cares
// about or compare two scans field by field.
struct Walk {
    std::vector<Returned> returned;
    // The argument vector after the scan, which shows how operands were moved behind the options.
    std::vector<std::string> order;
    // Where the scan stopped: the index, in the reordered vector, of the first element left over
    // as an operand. It equals the element count when there is none.
    int next_index;
    std::vector<std::string> alerts;
};

// Scans elements to the end with a new scanner and records each answer. The elements are taken by
// value because the scan may reorder them, so a caller can pass the same list to two walks.
Walk walk(std::vector<std::string> elements, const char* short_options = SHORT_OPTIONS, bool posixly_correct = false,
    const engine::LongOption* long_options = LONG_OPTIONS)
{
    // Has to come before reset(), which reads the variable. With false it is removed rather than
    // left alone, so the results do not depend on the environment the tests are run in.
    ScopedEnvironment posix("POSIXLY_CORRECT", posixly_correct ? std::optional<std::string>("1") : std::nullopt);
    // Created before the first scan, so that messages raised during the walk are recorded.
    AlertRecorder recorder;
    ArgumentVector args(std::move(elements));
    OptionScanner scanner;
    scanner.reset();
    Walk result;
    // The bound makes a scanner that never reports the end fail its comparison after 100 answers
    // instead of hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        int code = scanner.scan(args.argc(), args.argv(), short_options, long_options);
        if (code == engine::OPTIONS_DONE)
            break;
        // The argument is copied into a string at once, since the next scan changes the scanner's
        // field. A null pointer becomes nullopt, which also avoids building a string from null.
        result.returned.push_back(
            { code, scanner.argument ? std::optional<std::string>(scanner.argument) : std::nullopt });
    }
    // Read only after the loop, because elements can still move until the scan has ended.
    result.order = args.current();
    result.next_index = scanner.next_index;
    result.alerts = recorder.texts();
    return result;
}

// Short name that keeps the rows below readable; it means that no argument was returned.
const std::optional<std::string> none;

} // namespace

TEST(OptionScanner, LongOptionTableHoldsFortySevenRowsInOrder)
{
    int rows = 0;
    // The table ends at a row with a null name, so its length is found by walking to that row.
    while (LONG_OPTIONS[rows].name)
        ++rows;
    EXPECT_EQ(rows, 47);
    EXPECT_STREQ(LONG_OPTIONS[0].name, "ignore-blank-lines");
    EXPECT_STREQ(LONG_OPTIONS[23].name, "print");
    EXPECT_STREQ(LONG_OPTIONS[33].name, "exclude");
    EXPECT_STREQ(LONG_OPTIONS[46].name, "changed-group-format");
    EXPECT_EQ(LONG_OPTIONS[46].value, 138);
    // By the getopt_long convention a null flag means that the row's value is returned rather than
    // stored through a pointer; the tests here compare these returned codes.
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(LONG_OPTIONS[i].flag, nullptr) << LONG_OPTIONS[i].name;
}

TEST(OptionScanner, EngineTableKeepsEveryClassicAbbreviation)
{
    // Given every prefix of every classic option name, bare and with "=x", before an
    // element that a required argument would take, the table the entry scans should
    // resolve it exactly as the classic table does: same codes, arguments, order
    // and messages.
    const engine::LongOption* engine_table = engine::engine_long_options();
    int prefixes = 0;
    for (const engine::LongOption* row = LONG_OPTIONS; row->name; ++row) {
        std::string name = row->name;
        // Starts at one letter, since a bare "--" would end the options instead of naming one. The
        // last round uses the whole name, so exact matches are covered too.
        for (std::size_t length = 1; length <= name.size(); ++length) {
            for (const char* suffix : { "", "=x" }) {
                std::string element = "--" + name.substr(0, length) + suffix;
                SCOPED_TRACE(element);
                // "next" shows whether an argument was taken: an option that requires one consumes
                // it, which changes the returned argument, the order and the next index. Otherwise
                // it stays an operand like "a" and "b".
                std::vector<std::string> elements { "diff", element, "next", "a", "b" };
                // The reference result, scanned with the default table; the second walk differs in
                // the table alone.
                Walk classic = walk(elements);
                Walk scanned = walk(elements, SHORT_OPTIONS, false, engine_table);
                EXPECT_EQ(scanned.returned, classic.returned);
                EXPECT_EQ(scanned.order, classic.order);
                EXPECT_EQ(scanned.next_index, classic.next_index);
                EXPECT_EQ(scanned.alerts, classic.alerts);
                ++prefixes;
            }
        }
    }
    // Guards against a table that ends early, where the loops would compare little or nothing and
    // still pass. Each prefix counts twice, bare and with "=x".
    EXPECT_GT(prefixes, 1000);

    // duoscan-diff answers --version through the "version" row: each of its
    // abbreviations must find that row alone, so that none turns ambiguous.
    const std::string version = "version";
    // Runs from "--v" to "--version", so a new row whose name starts with "v" would already fail
    // in the first round.
    for (std::size_t length = 1; length <= version.size(); ++length) {
        std::string element = "--" + version.substr(0, length);
        SCOPED_TRACE(element);
        ArgumentVector args({ "diff", element, "a", "b" });
        OptionScanner scanner;
        scanner.reset();
        // Starts at -1 so that a scan which reports no row can be told from one that finds row 0.
        // The ASSERT below then stops the test before the table is read at a negative index.
        int index = -1;
        EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, engine_table, &index), 'v');
        ASSERT_GE(index, 0);
        EXPECT_STREQ(engine_table[index].name, "version");
    }
}

TEST(OptionScanner, EngineTableAddsFastAfterTheClassicRows)
{
    const engine::LongOption* table = engine::engine_long_options();
    // A byte comparison covers all fields of a row, and compares the name as a pointer: the rows
    // must share the same strings, not merely equal text.
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(std::memcmp(&table[i], &LONG_OPTIONS[i], sizeof(engine::LongOption)), 0) << i;
    EXPECT_STREQ(table[47].name, "fast");
    // The terminating row must follow "fast" directly, as scanning code finds the end of the table
    // by its null name.
    EXPECT_EQ(table[48].name, nullptr);

    struct Row {
        const char* id;
        std::vector<std::string> elements;
        std::vector<Returned> returned;
        std::vector<std::string> alerts;
    };
    const int FAST = engine::FAST_SEARCH_OPTION;
    // In 1.1 "7" is not taken: this option accepts an argument only after "=", as in 1.2. "--f"
    // fits several rows, while "--fa" already fits "fast" alone. "--faster" is longer than the
    // name, so it is no abbreviation, and it gives '?' without a message.
    const std::vector<Row> rows = {
        { "1.1 whole name", { "diff", "--fast", "7", "b" }, { { FAST, none } }, {} },
        { "1.2 abbreviated, argument", { "diff", "--fa=40", "a", "b" }, { { FAST, "40" } }, {} },
        { "1.3 empty argument", { "diff", "--fast=", "a", "b" }, { { FAST, "" } }, {} },
        { "1.4 f stays ambiguous", { "diff", "--f", "a", "b" }, { { '?', none } },
            { engine::AMBIGUOUS_OPTION_MESSAGE } },
        { "1.5 longer name unknown", { "diff", "--faster", "a", "b" }, { { '?', none } }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Walk scanned = walk(row.elements, SHORT_OPTIONS, false, table);
        EXPECT_EQ(scanned.returned, row.returned);
        EXPECT_EQ(scanned.alerts, row.alerts);
    }
}

TEST(OptionScanner, ScansOptionsAndArgumentsAsTable)
{
    struct Row {
        const char* id;
        std::vector<std::string> elements;
        std::vector<Returned> returned;
        std::vector<std::string> alerts;
    };
    // In 1.2 the letter o takes the rest of its cluster, "file"; in 1.3 nothing is left, so it
    // takes the next element even though that looks like an option. In 2.3 "--print" is a whole
    // name and wins over longer names that it also begins, while "--p" in 2.2 stays ambiguous. In
    // 2.7 the name ends at the first "=", so the argument is "a=b". An optional argument is
    // accepted only after "=", so 2.12 leaves "3" behind as an operand.
    const std::vector<Row> rows = {
        { "1.1 cluster", { "p", "-sa", "x", "y" }, { { 's', none }, { 'a', none } }, {} },
        { "1.2 argument rest of cluster", { "p", "-sofile" }, { { 's', none }, { 'o', "file" } }, {} },
        { "1.3 argument next element", { "p", "-so", "-a" }, { { 's', none }, { 'o', "-a" } }, {} },
        { "1.4 argument missing", { "p", "-o" }, { { '?', none } }, {} },
        { "1.5 letter not in string", { "p", "-zs" }, { { '?', none }, { 's', none } }, {} },
        { "1.6 colon is never a letter", { "p", "-:" }, { { '?', none } }, {} },
        { "1.7 digits", { "p", "-12", "-3" }, { { '1', none }, { '2', none }, { '3', none } }, {} },
        { "2.1 abbreviation", { "p", "--te" }, { { 'a', none } }, {} },
        { "2.2 ambiguous same value", { "p", "--p" }, { { '?', none } }, { "option  is ambiguous\n" } },
        { "2.3 exact beats longer row", { "p", "--print" }, { { 'l', none } }, {} },
        { "2.4 exact exclude", { "p", "--exclude", "*.o" }, { { 'x', "*.o" } }, {} },
        { "2.5 ambiguous three rows", { "p", "--new" }, { { '?', none } }, { "option  is ambiguous\n" } },
        { "2.6 unique prefix", { "p", "--exclude-f", "list" }, { { 'X', "list" } }, {} },
        { "2.7 equals form", { "p", "--output-file=a=b" }, { { 'o', "a=b" } }, {} },
        { "2.8 separate form", { "p", "--output-file", "out" }, { { 'o', "out" } }, {} },
        { "2.9 empty equals", { "p", "--width=" }, { { 'W', "" } }, {} },
        { "2.10 argument refused", { "p", "--text=x" }, { { '?', none } }, {} },
        { "2.11 argument missing", { "p", "--output-file" }, { { '?', none } }, {} },
        { "2.12 optional not taken from next", { "p", "--context", "3" }, { { 'C', none } }, {} },
        { "2.13 optional from equals", { "p", "--unified=3" }, { { 'U', "3" } }, {} },
        { "2.14 unknown, no message", { "p", "--nonesuch", "-s" }, { { '?', none }, { 's', none } }, {} },
        { "2.15 code without letter", { "p", "--kelto" }, { { 131, none } }, {} },
        { "2.16 empty name matches all", { "p", "--=x" }, { { '?', none } }, { "option  is ambiguous\n" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Walk result = walk(row.elements);
        EXPECT_EQ(result.returned, row.returned);
        EXPECT_EQ(result.alerts, row.alerts);
    }
}

TEST(OptionScanner, ReordersOperandsBehindOptionsAsTable)
{
    struct Row {
        const char* id;
        std::vector<std::string> elements;
        bool posixly_correct;
        std::vector<std::string> order;
        int next_index;
    };
    // In 3.2 "-s" and "-o out" move ahead of f1 and f2, which keep their own order, so the first
    // operand is at index 4. In 3.4 the "--" moves forward as well, and the "-a" behind it remains
    // an operand, at index 4 after f1 at 3. With posixly_correct set nothing moves: 3.3 stops at
    // f1, index 1, and the "-s" after it is never scanned.
    const std::vector<Row> rows = {
        { "3.1 options first stay put", { "diff", "-s", "-a", "-w", "-o", "t", "f1", "f2" }, false,
            { "diff", "-s", "-a", "-w", "-o", "t", "f1", "f2" }, 6 },
        { "3.2 options after operands", { "p", "f1", "-s", "f2", "-o", "out" }, false,
            { "p", "-s", "-o", "out", "f1", "f2" }, 4 },
        { "3.3 posix stops at operand", { "p", "f1", "-s", "f2" }, true, { "p", "f1", "-s", "f2" }, 1 },
        { "3.4 double dash ends options", { "p", "f1", "-s", "--", "-a", "f2" }, false,
            { "p", "-s", "--", "f1", "-a", "f2" }, 3 },
        { "3.5 double dash first", { "p", "--", "-s", "f" }, false, { "p", "--", "-s", "f" }, 2 },
        { "3.6 posix double dash", { "p", "-a", "--", "-s", "f" }, true, { "p", "-a", "--", "-s", "f" }, 3 },
        { "3.7 lone dash is an operand", { "p", "-", "-s", "x" }, false, { "p", "-s", "-", "x" }, 2 },
        { "3.8 argument travels with option", { "p", "a", "-o", "out", "b", "-x", "k" }, false,
            { "p", "-o", "out", "-x", "k", "a", "b" }, 5 },
        { "3.9 no operands", { "p", "-s" }, false, { "p", "-s" }, 2 },
        { "3.10 only operands", { "p", "a", "b" }, false, { "p", "a", "b" }, 1 },
        { "3.11 several blocks keep order", { "p", "a", "-s", "b", "c", "-a", "d" }, false,
            { "p", "-s", "-a", "a", "b", "c", "d" }, 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Walk result = walk(row.elements, SHORT_OPTIONS, row.posixly_correct);
        EXPECT_EQ(result.order, row.order);
        EXPECT_EQ(result.next_index, row.next_index);
    }
}

TEST(OptionScanner, OrderingPrefixesAndLeadingColon)
{
    // '-' returns operands in order as code 1, '+' stops at the first operand.
    Walk in_order = walk({ "p", "a", "-s", "b" }, "-s");
    EXPECT_EQ(in_order.returned, (std::vector<Returned> { { 1, "a" }, { 's', none }, { 1, "b" } }));
    Walk stop = walk({ "p", "-s", "a", "-s" }, "+s");
    EXPECT_EQ(stop.returned, (std::vector<Returned> { { 's', none } }));
    // Index 2 is the operand "a", where the scan stopped; the second "-s" behind it gave no
    // answer.
    EXPECT_EQ(stop.next_index, 2);

    // A leading ':' answers a missing argument with ':' but an unknown letter with '?'.
    EXPECT_EQ(walk({ "p", "-o" }, ":o:").returned, (std::vector<Returned> { { ':', none } }));
    // The long option comes from the default table, so the colon in the short string governs
    // missing arguments of long options as well.
    EXPECT_EQ(walk({ "p", "--output-file" }, ":o:").returned, (std::vector<Returned> { { ':', none } }));
    EXPECT_EQ(walk({ "p", "-z" }, ":o:").returned, (std::vector<Returned> { { '?', none } }));
}

TEST(OptionScanner, ReportsRowIndexAndHonoursMessageFlag)
{
    AlertRecorder recorder;
    // Two elements for two situations: a whole name, which reports its row, and an ambiguous
    // abbreviation, which would normally raise a message.
    ArgumentVector args { "p", "--print", "--p" };
    OptionScanner scanner;
    scanner.reset();
    int index = -1;
    EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, LONG_OPTIONS, &index), 'l');
    // The index is the position of the row in the table, separate from the code 'l' that the scan
    // returns.
    EXPECT_EQ(index, 23);
    // Turned off between two scans of the same walk, so it takes effect without a reset. The
    // answer below is still '?'; only the message is held back.
    scanner.messages_enabled = false;
    EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, LONG_OPTIONS, &index), '?');
    EXPECT_TRUE(recorder.alerts().empty());
    // The ambiguous element was consumed, so this call finds nothing left and reports the end
    // instead of the same error again.
    EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, LONG_OPTIONS, &index), -1);
}

TEST(OptionScanner, ResetStartsAFreshWalkAndRereadsTheEnvironment)
{
    // The same vector serves both halves. That works because the first scan stops at "f1" without
    // moving anything.
    ArgumentVector args { "p", "f1", "-s", "f2" };
    OptionScanner scanner;
    {
        // Limited to this block, so the setting ends before the second half removes the variable.
        ScopedEnvironment posix("POSIXLY_CORRECT", "1");
        scanner.reset();
        // With the variable set, the operand "f1" ends the scan at once, and next_index stays on
        // it at 1.
        EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, LONG_OPTIONS), -1);
        EXPECT_EQ(scanner.next_index, 1);
    }
    ScopedEnvironment posix("POSIXLY_CORRECT", std::nullopt);
    // Needed for two things: it takes the scan back to the start of the vector, and it reads the
    // environment again. Without it the scanner would still stop at the first operand.
    scanner.reset();
    EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, LONG_OPTIONS), 's');
    EXPECT_EQ(scanner.scan(args.argc(), args.argv(), SHORT_OPTIONS, LONG_OPTIONS), -1);
    // The reordering proves that the new environment was used: "-s" has moved ahead of "f1", which
    // the first half left in place.
    EXPECT_EQ(args.current(), (std::vector<std::string> { "p", "-s", "f1", "f2" }));
}
