// SPDX-License-Identifier: MIT
// The merged document: conflict blocks, following the picks, the user's edits, the
// base's version, and the text written with and without markers.
#include "view/merge/merged_document.h"

#include "../view_fixture.h"
#include "view/comparison/navigation.h"
#include "view/merge/merge_steps.h"
#include "view/merge/merged_writer.h"

using namespace view;

namespace {

// Checks how a merged document turns a comparison's differences and picks into one editable text,
// and what it writes to disk. A test fills the fixture's comparison with two files and a diff
// script, builds the document from it, then picks sides or replaces lines. Picks change the
// comparison alone, so the document shows them only after follow_picks, while replace_lines acts
// on the document at once. Expected texts are spelled out, except in the random test, where the
// writer that works straight from the picks gives them, and the large one, which compares with the
// text before its edit.
class Document : public ViewTest {
protected:
    // The tables and the document are built from the lines, so the order here matters. A test that
    // wants a base must set it before calling this, since without one the document gets a null
    // pointer and its blocks have no base part.
    void load(const std::vector<std::string>& lines1, const std::vector<std::string>& lines2, std::string_view script)
    {
        set_lines(comparison.file1, lines1, "one");
        set_lines(comparison.file2, lines2, "two");
        set_tables_from_output(script);
        document.build(comparison, { "one", "two" }, base ? &*base : nullptr);
    }

    // The document's text as Write writes it with LF breaks.
    std::string written(MergedLineEnds ends = MergedLineEnds::Kept)
    {
        auto target = dir.at("written");
        // ConflictMarkers::Written lets a document with open conflicts be written, markers
        // included; with Refused such a write fails.
        EXPECT_EQ(write_merged_document(document, comparison, target, Backup::None, ends, ConflictMarkers::Written),
            WriteResult::Written);
        return read_file(target).value_or("<none>");
    }

    // The text written to a stream: the document's, or the writer's from the picks.
    std::string text_of(MergedLineEnds ends, const MergedDocument* from)
    {
        std::FILE* stream = std::tmpfile();
        // The document's write is told which line end to use, worked out from both files;
        // write_merged_text takes no such argument.
        auto end = merged_line_end(comparison.file1.lines->line_end(), comparison.file2.lines->line_end());
        EXPECT_EQ(
            from ? from->write(stream, ends, end) : write_merged_text(comparison, stream, ends), WriteResult::Written);
        // The position after writing is the size of the text, so it must be read before the
        // rewind. The rewind is also what allows reading from a stream that was just written.
        std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
        std::rewind(stream);
        EXPECT_EQ(std::fread(text.data(), 1, text.size(), stream), text.size());
        std::fclose(stream);
        return text;
    }

    // Applies every change follow_picks gives to a copy of the old pane text's
    // lines: the copy must then be the new pane text.
    void expect_changes_reach_the_new_text()
    {
        std::vector<std::string> lines;
        // Taken before follow_picks runs, because that call changes the document. The split
        // expects a line feed after every line: "a\nb\n" gives "a" and "b", with no empty third
        // line.
        std::string old_text = document.pane_text();
        for (std::size_t at = 0; at < old_text.size();) {
            std::size_t end = old_text.find('\n', at);
            lines.push_back(old_text.substr(at, end - at));
            at = end + 1;
        }
        // follow_picks runs once, before the first pass, so the document already holds the new
        // text while the copy is still catching up.
        for (const LineChange& change : document.follow_picks(comparison)) {
            lines.erase(lines.begin() + change.first, lines.begin() + change.first + change.removed);
            // The same line number is used in the half-updated copy and in the finished document.
            // That works when a change's number already counts the lines that earlier changes
            // added or removed, so the changes must be applied in the order given.
            std::string added = document.text_of_lines(change.first, change.added);
            std::vector<std::string> fresh;
            for (std::size_t at = 0; at < added.size();) {
                std::size_t end = added.find('\n', at);
                fresh.push_back(added.substr(at, end - at));
                at = end + 1;
            }
            lines.insert(lines.begin() + change.first, fresh.begin(), fresh.end());
        }
        std::string rebuilt;
        for (auto& line : lines)
            rebuilt += line + "\n";
        EXPECT_EQ(rebuilt, document.pane_text());
    }

    // Empty unless a test sets it; load hands it to the document.
    std::optional<BaseText> base;
    MergedDocument document;
};

const std::vector<std::string> LOCAL = { "a", "port 1", "b", "user x", "c" };
const std::vector<std::string> REMOTE = { "a", "port 2", "b", "user y", "c", "d" };
constexpr std::string_view SCRIPT = "2c2\n< port 1\n---\n> port 2\n4c4\n< user x\n---\n> user y\n5a6\n> d\n";

} // namespace

TEST_F(Document, ConflictsStandAsMarkedBlocksAndPicksReplaceThemOneByOne)
{
    load(LOCAL, REMOTE, SCRIPT);
    // Two, not three: the added "d" is no conflict. It stays out of the text below until its right
    // side is picked.
    EXPECT_EQ(document.conflict_count(), 2);
    EXPECT_EQ(document.pane_text(),
        "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two\nb\n"
        "<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> two\nc\n");
    EXPECT_EQ(document.origin(0), LineOrigin::Both);
    EXPECT_EQ(document.origin(1), LineOrigin::Marker);
    EXPECT_EQ(document.origin(2), LineOrigin::Left);
    EXPECT_EQ(document.origin(4), LineOrigin::Right);

    struct Step {
        const char* id;
        Pane pane;
        DiffIndex k;
        const char* text;
    };
    // The steps build on each other, so each expected text also holds the picks of the steps
    // before it.
    const Step steps[] = {
        { "take the right port", Pane::Right, 1 - 1,
            "a\nport 2\nb\n<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> two\nc\n" },
        { "take the left user", Pane::Left, 1, "a\nport 2\nb\nuser x\nc\n" },
        { "take the addition", Pane::Right, 2, "a\nport 2\nb\nuser x\nc\nd\n" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        pick_part(comparison, step.pane, step.k, PartKind::OwnLines);
        // This is also the call that makes the document follow the new pick, so it must come
        // before the text is compared.
        expect_changes_reach_the_new_text();
        EXPECT_EQ(document.pane_text(), step.text);
    }
    EXPECT_EQ(document.conflict_count(), 0);
    EXPECT_EQ(document.origin(1), LineOrigin::Right);
    EXPECT_TRUE(document.follow_picks(comparison).empty()); // nothing changed since
}

TEST_F(Document, TypingInsideAConflictResolvesItWithTheTypedText)
{
    // Lines of the pane's text: 0 a, 1-5 the port block, 6 b, 7-11 the user block, 12 c, 13 the tail.
    struct Edit {
        // An edit replaces "removed" lines starting at "first". With removed 0 the new lines go in
        // before "first"; with no new lines the old ones are deleted.
        const char* id;
        DocumentLine first;
        DocumentLine removed;
        std::vector<std::string> lines;
        DiffIndex conflicts;
        std::string text;
    };
    const Edit edits[] = {
        { "the port block replaced by one typed line", 1, 5, { "port 3" }, 1,
            "a\nport 3\nb\n<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> two\nc\n" },
        { "a character typed on a marker line", 5, 1, { ">>>>>>> two!" }, 1,
            "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two!\nb\n<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> "
            "two\nc\n" },
        { "one edit across both blocks and the common line between", 4, 5, { "merged" }, 0,
            "a\n<<<<<<< one\nport 1\n=======\nmerged\n=======\nuser y\n>>>>>>> two\nc\n" },
        { "a whole block deleted", 7, 5, {}, 1, "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two\nb\nc\n" },
        { "text typed after the last line", 13, 1, { "tail" }, 2,
            "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two\nb\n<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> "
            "two\nc\ntail" },
        { "unchanged lines named around an edit of a common line", 5, 3, { ">>>>>>> two", "b!", "<<<<<<< one" }, 2,
            "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two\nb!\n<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> "
            "two\nc\n" },
        { "a line put in after a block's end", 6, 0, { "new" }, 2,
            "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two\nnew\nb\n<<<<<<< one\nuser x\n=======\nuser "
            "y\n>>>>>>> two\nc\n" },
        { "a line put in inside a block", 3, 0, { "mid" }, 1,
            "a\n<<<<<<< one\nport 1\nmid\n=======\nport 2\n>>>>>>> two\nb\n<<<<<<< one\nuser x\n=======\nuser "
            "y\n>>>>>>> two\nc\n" },
        { "common line edited: no conflict resolved", 6, 1, { "B" }, 2,
            "a\n<<<<<<< one\nport 1\n=======\nport 2\n>>>>>>> two\nB\n<<<<<<< one\nuser x\n=======\nuser y\n>>>>>>> "
            "two\nc\n" },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.id);
        reset_view();
        load(LOCAL, REMOTE, SCRIPT);
        document.replace_lines(edit.first, edit.removed, edit.lines);
        EXPECT_EQ(document.conflict_count(), edit.conflicts);
        EXPECT_EQ(document.pane_text(), edit.text);
        // The file must match the pane, down to a typed last line without a line feed.
        EXPECT_EQ(written(), edit.text);
        EXPECT_TRUE(document.edited());
    }
}

TEST_F(Document, APickOverTypedTextReplacesItUndoably)
{
    load(LOCAL, REMOTE, SCRIPT);
    document.replace_lines(1, 5, { "port 3" });
    EXPECT_TRUE(document.is_typed(0));
    // A pick elsewhere leaves the typed text; a pick of the typed difference
    // replaces it, and says so for undo.
    pick_part(comparison, Pane::Right, 1, PartKind::OwnLines);
    std::vector<MergedDocument::Edit> replaced;
    document.follow_picks(comparison, &replaced);
    // The pick was for difference 1, so the typed text of difference 0 was not replaced and
    // nothing is recorded.
    EXPECT_TRUE(replaced.empty());
    EXPECT_EQ(document.pane_text(), "a\nport 3\nb\nuser y\nc\n");
    pick_part(comparison, Pane::Left, 0, PartKind::OwnLines);
    expect_changes_reach_the_new_text();
    EXPECT_EQ(document.pane_text(), "a\nport 1\nb\nuser y\nc\n");
    EXPECT_FALSE(document.is_typed(0));
    EXPECT_EQ(document.difference_at(3), 1);
    EXPECT_EQ(document.difference_lines(1), (std::pair<DocumentLine, DocumentLine> { 3, 1 }));

    // Once more with the record kept: undoing it gives the typed text back.
    reset_view();
    load(LOCAL, REMOTE, SCRIPT);
    document.replace_lines(1, 5, { "port 3" });
    pick_part(comparison, Pane::Left, 0, PartKind::OwnLines);
    document.follow_picks(comparison, &replaced);
    // Must hold before replaced[0] is used. The earlier replacement was followed without passing
    // this list, so the record can come only from this second round.
    ASSERT_EQ(replaced.size(), 1u);
    // True undoes the recorded edit and false makes it again.
    document.apply(replaced[0], true);
    EXPECT_EQ(document.text_of_lines(0, 3), "a\nport 3\nb\n");
    document.apply(replaced[0], false);
    EXPECT_EQ(document.text_of_lines(0, 3), "a\nport 1\nb\n");
}

TEST_F(Document, WrittenLinesKeepTheirEndsAndMarkersFollowFileOnesLineEnd)
{
    // File 1 uses CR LF, so the markers and typed lines get CR LF; each file line
    // keeps its own bytes, an unended last line included.
    std::string bytes1 = "a\r\nx\r\nc";
    // The LF after "Y" differs from file 1's ends on purpose: Kept must leave it alone, while CrLf
    // must change it and also end the last line "c".
    std::string bytes2 = "a\nY\nc";
    auto path1 = dir.write("one", bytes1);
    auto path2 = dir.write("two", bytes2);
    ASSERT_EQ(install_file(comparison, Pane::Left, path1), LoadResult::Loaded);
    ASSERT_EQ(install_file(comparison, Pane::Right, path2), LoadResult::Loaded);
    set_tables_from_output("2c2\n< x\n---\n> Y\n");
    document.build(comparison, { "one", "two" });
    EXPECT_EQ(written(), "a\r\n<<<<<<< one\r\nx\r\n=======\r\nY\n>>>>>>> two\r\nc");
    EXPECT_EQ(written(MergedLineEnds::CrLf), "a\r\n<<<<<<< one\r\nx\r\n=======\r\nY\r\n>>>>>>> two\r\nc\r\n");
    auto target = dir.write("refused", "old");
    // With one conflict open, Refused must stop the write before the target's old bytes are
    // touched.
    EXPECT_EQ(write_merged_document(
                  document, comparison, target, Backup::None, MergedLineEnds::Kept, ConflictMarkers::Refused),
        WriteResult::NotWritten);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "You have unresolved difference(s) !\n1 difference still needs a pick" });
}

TEST_F(Document, ConflictBlocksShowTheBasesVersion)
{
    // BASE: a, port 0, b, user x, c. File 1 changed the port only; File 2 both.
    base = BaseText { LineStore::from_lines({ "a", "port 0", "b", "user x", "c" }), std::nullopt };
    {
        // A throwaway comparison with the base on the left and file 1 on the right, used only to
        // get the tables that link base lines to file 1's lines.
        Comparison against;
        set_lines(against.file1, { "a", "port 0", "b", "user x", "c" });
        set_lines(against.file2, LOCAL);
        ::set_tables_from_output(against, "2c2\n< port 0\n---\n> port 1\n");
        base->against_file1 = DiffTableSet { *against.file1.own_lines, *against.file1.fillers, *against.file2.own_lines,
            *against.file2.fillers };
    }
    load(LOCAL, REMOTE, SCRIPT);
    EXPECT_EQ(document.pane_text(),
        "a\n<<<<<<< one\nport 1\n||||||| base\nport 0\n=======\nport 2\n>>>>>>> two\nb\n"
        "<<<<<<< one\nuser x\n||||||| base\nuser x\n=======\nuser y\n>>>>>>> two\nc\n");
    EXPECT_EQ(document.origin(4), LineOrigin::Base);
    // An empty base shows an empty version.
    base = BaseText { LineStore::from_lines({}), std::nullopt };
    document.build(comparison, { "one", "two" }, &*base);
    EXPECT_EQ(document.text_of_lines(0, 7), "a\n<<<<<<< one\nport 1\n||||||| base\n=======\nport 2\n>>>>>>> two\n");
}

TEST_F(Document, WithoutEditsItWritesWhatTheWriterWritesOnRandomComparisons)
{
    // A fixed seed gives the same cases on every run.
    std::mt19937 random(23);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        auto random_case = random_comparison(random);
        load(random_case.lines1, random_case.lines2, random_case.script);
        // Random picks of whole sides, some differences left to the two-file default.
        for (DiffIndex k = 0; k < comparison.difference_count(); ++k) {
            // A choice of 0 picks nothing, which leaves that difference open.
            auto choice = random() % 4;
            if (choice == 1)
                pick_part(comparison, Pane::Left, k, PartKind::OwnLines);
            else if (choice == 2)
                pick_part(comparison, Pane::Right, k, PartKind::OwnLines);
            else if (choice == 3)
                pick_both(comparison, k);
        }
        expect_changes_reach_the_new_text();
        for (auto ends : { MergedLineEnds::CrLf, MergedLineEnds::Kept }) {
            // The writer that works from the picks is the yardstick here, so conflict blocks must
            // be gone before the two texts are compared. Picking the left side everywhere settles
            // them, and the document must follow that before it writes.
            if (document.conflict_count() > 0)
                pick_all(comparison, Pane::Left);
            document.follow_picks(comparison);
            EXPECT_EQ(text_of(ends, &document), text_of(ends, nullptr));
        }
    }
}

TEST_F(Document, LargeBlocksAndLongLinesPassWhole)
{
    // A conflict of 100,000 lines against one 1 MB line: the block holds them all,
    // an edit inside it resolves it, and undoing the edit gives the block back.
    std::vector<std::string> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back("line " + std::to_string(i));
    std::string long_line(1 << 20, 'x');
    // The script's body shows one line per side; the command 1,100000c1 alone sets the extent of
    // the difference.
    load(many, { long_line }, "1,100000c1\n< line 0\n---\n> x\n");
    EXPECT_EQ(document.line_count(), 100000 + 1 + 3);
    EXPECT_EQ(document.line(100002), long_line);
    std::string before = document.pane_text();
    auto edit = document.replace_lines(50000, 1, { "typed" });
    EXPECT_EQ(document.conflict_count(), 0);
    EXPECT_EQ(document.line(50000), "typed");
    auto applied = document.apply(edit, true);
    EXPECT_EQ(applied.lines.first, 0);
    EXPECT_EQ(document.pane_text(), before);
    EXPECT_EQ(document.conflict_count(), 1);
    document.apply(edit, false);
    EXPECT_EQ(document.line(50000), "typed");
    EXPECT_EQ(written().size(), before.size() - std::string("line 49999").size() + std::string("typed").size());
}

TEST_F(Document, AFailedWriteLeavesTheTargetAsItWas)
{
    // A full device half-way through: the target keeps its old bytes and the user
    // hears why, as a Write from the picks does.
    load(LOCAL, REMOTE, SCRIPT);
    // The device accepts an open but fails writes for lack of space; systems without it skip the
    // rest of this test.
    if (!file_exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(write_merged_document(
                  document, comparison, "/dev/full", Backup::None, MergedLineEnds::Kept, ConflictMarkers::Written),
        WriteResult::NotWritten);
    ASSERT_FALSE(alerts.texts().empty());
    EXPECT_EQ(alerts.texts().back(), "Unable to merge files");
    auto folder = dir.at("folder");
    // A folder cannot be opened for writing, so this case fails at the open, not during the write.
    std::filesystem::create_directory(folder);
    // Without this, front() below would still return an alert from the first failed write.
    alerts.clear();
    EXPECT_EQ(write_merged_document(
                  document, comparison, folder, Backup::Keep, MergedLineEnds::Kept, ConflictMarkers::Written),
        WriteResult::NotWritten);
    ASSERT_FALSE(alerts.texts().empty());
    // Only the start is compared, since what follows the first line is not fixed by this test; the
    // whole alert is printed on failure.
    EXPECT_TRUE(alerts.texts().front().starts_with("Error opening file\n")) << alerts.texts().front();
}
