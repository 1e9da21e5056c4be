// SPDX-License-Identifier: MIT
// Line ends: detection over raw bytes, the rule for a merged file, and the writer
// with each line end.
#include "view/text/line_ends.h"

#include "view/comparison/navigation.h"
#include "view/merge/merged_writer.h"
#include "view_fixture.h"

#include "argument_vector.h"

using namespace view;

TEST(MergedLineEnds, DetectedFromRawBytes)
{
    struct Case {
        const char* id;
        std::string_view bytes;
        std::optional<LineEnd> expected;
    };
    const Case cases[] = {
        { "1.1 empty", "", std::nullopt },
        { "1.2 one unended line", "abc", std::nullopt },
        { "1.3 carriage returns alone end no line", "a\rb\r", std::nullopt },
        { "1.4 LF", "a\nb\n", LineEnd::Lf },
        { "1.5 CR LF", "a\r\nb\r\n", LineEnd::CrLf },
        { "1.6 CR LF, last line unended", "a\r\nb", LineEnd::CrLf },
        { "1.7 empty lines", "\n\n", LineEnd::Lf },
        { "1.8 mixed, more LF", "a\r\nb\nc\n", LineEnd::Lf },
        { "1.9 mixed, more CR LF", "a\nb\r\nc\r\n", LineEnd::CrLf },
        { "1.10 tie, CR LF first", "a\r\nb\n", LineEnd::CrLf },
        { "1.11 tie, LF first", "a\nb\r\n", LineEnd::Lf },
        { "1.12 CR CR LF", "a\r\r\n", LineEnd::CrLf },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(detect_line_end(row.bytes), row.expected);
    }
}

TEST(MergedLineEnds, MergedFileTakesLocalThenRemoteThenLf)
{
    constexpr std::optional<LineEnd> unknown;
    EXPECT_EQ(merged_line_end(LineEnd::Lf, LineEnd::CrLf), LineEnd::Lf);
    EXPECT_EQ(merged_line_end(LineEnd::CrLf, LineEnd::Lf), LineEnd::CrLf);
    EXPECT_EQ(merged_line_end(LineEnd::CrLf, unknown), LineEnd::CrLf);
    EXPECT_EQ(merged_line_end(unknown, LineEnd::CrLf), LineEnd::CrLf);
    EXPECT_EQ(merged_line_end(unknown, LineEnd::Lf), LineEnd::Lf);
    EXPECT_EQ(merged_line_end(unknown, unknown), LineEnd::Lf);
}

namespace {
class LineEndWriter : public ViewTest { };
} // namespace

TEST_F(LineEndWriter, MergedFileKeepsEveryLineAsItStands)
{
    // Given LOCAL and REMOTE on disk, compared by the engine (which tells a line
    // with a CR from one without) and Pick Right, we should write every line with
    // the line end it has in its file, and add none after an unended last line.
    ScopedEnvironment tmp("TMP", dir.path());
    struct Case {
        const char* id;
        std::string local;
        std::string remote;
        std::string merged;
    };
    const Case cases[] = {
        { "2.1 LF LOCAL, CR LF REMOTE", "a\nb\nc\n", "a\r\nB\r\nc\r\n", "a\r\nB\r\nc\r\n" },
        { "2.2 CR LF LOCAL, LF REMOTE", "a\r\nb\r\nc\r\n", "a\nB\nc\n", "a\nB\nc\n" },
        { "2.3 mixed, the common line from LOCAL", "a\r\nb\nc\n", "a\r\nb\r\nC", "a\r\nb\r\nC" },
        { "2.4 mixed, LOCAL's LF kept between REMOTE's", "a\r\nb\nc\r\n", "a\nb\nC\n", "a\nb\nC\n" },
        { "2.5 unended LOCAL, REMOTE's lines", "only", "x\r\ny\r\n", "x\r\ny\r\n" },
        { "2.6 neither ended: nothing added", "only", "other", "other" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        reset_view();
        ASSERT_EQ(install_file(comparison, Pane::Left, dir.write("local", row.local)), LoadResult::Loaded);
        ASSERT_EQ(install_file(comparison, Pane::Right, dir.write("remote", row.remote)), LoadResult::Loaded);
        run_comparison(comparison, file1.path, file2.path);
        pick_all(comparison, Pane::Right);
        auto target = dir.at("merged");
        EXPECT_EQ(write_merged_file(comparison, target, Backup::None, MergedLineEnds::Kept), WriteResult::Written);
        EXPECT_EQ(read_file(target), row.merged);
    }
    EXPECT_TRUE(alerts.alerts().empty());
}
