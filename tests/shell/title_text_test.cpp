// SPDX-License-Identifier: MIT
// The title strips' texts: tidy paths, folders cut from the middle when narrow, and
// the fixed Write target.
#include "shell/title_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace shell;

namespace {

// Two tables of rows drive the tests, with the row's id put into any failure message. The first
// calls tidy_path by itself. The second hands untidied paths to title_text together with a
// predicate that tells whether a candidate text fits, so tidying, cutting and the Write part are
// checked in one result.
TEST(TitleText, TidyPathsDropOnlyStepsThatNameNothing)
{
    struct Case {
        const char* id;
        const char* path;
        const char* tidy;
    };
    // A final slash goes in 1.5 but stays in 1.6, where dropping it would leave no path at all.
    const Case cases[] = {
        { "1.1 already tidy", "/home/u/a.c", "/home/u/a.c" },
        { "1.2 a /./ step", "/home/u/./src/./a.c", "/home/u/src/a.c" },
        { "1.3 runs of slashes", "//home///u//a.c", "/home/u/a.c" },
        { "1.4 a final /.", "/home/u/.", "/home/u" },
        { "1.5 a final slash", "/home/u/", "/home/u" },
        { "1.6 the root stays", "/", "/" },
        { "1.7 dot names are names", "/home/u/.config/..x/.a", "/home/u/.config/..x/.a" },
        { "1.8 .. is kept: a symbolic link before it leads elsewhere", "/a/link/../b.c", "/a/link/../b.c" },
        { "1.9 ./ of the command line made absolute", "/work/./../x/./././y", "/work/../x/y" },
        { "1.10 a relative path", "./a/./b", "./a/b" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(tidy_path(row.path), row.tidy);
    }
}

TEST(TitleText, NarrowStripsCutFoldersFromTheMiddleAndKeepTheName)
{
    // Widths in characters of a fixed-pitch font.
    struct Case {
        const char* id;
        const char* path;
        // Empty for a strip without a Write part.
        const char* target;
        std::size_t width;
        const char* text;
    };
    // The full path of 2.2 has 24 characters, one too many for 23, so proj alone goes. At 18, u
    // and src go as well, which leaves 17. In 2.5 the name has 13 characters and is given although
    // 5 are allowed.
    const Case cases[] = {
        { "2.1 wide enough", "/home/u/./src/a.c", "", 80, "/home/u/src/a.c" },
        { "2.2 one folder cut, from the middle", "/home/u/proj/src/lib/a.c", "", 23, "/home/u/.../src/lib/a.c" },
        { "2.3 more cut, head and tail in turn", "/home/u/proj/src/lib/a.c", "", 18, "/home/.../lib/a.c" },
        { "2.4 every folder cut", "/home/u/proj/src/lib/a.c", "", 10, "/.../a.c" },
        { "2.5 the name alone when nothing fits", "/home/u/proj/src/lib/a_long_name.c", "", 5, "a_long_name.c" },
        { "2.6 the target whole", "/tmp/b_REMOTE.c", "/repo/./b.c", 80, "/tmp/b_REMOTE.c   Write -> /repo/b.c" },
        { "2.7 the file's folders go first", "/tmp/xxxx/yyyy/b_REMOTE.c", "/repo/src/b.c", 49,
            "/tmp/.../yyyy/b_REMOTE.c   Write -> /repo/src/b.c" },
        { "2.8 then the target's", "/tmp/xxxx/yyyy/b_REMOTE.c", "/repo/src/b.c", 30, "b_REMOTE.c   Write -> /.../b.c" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        // The limit is inclusive: 2.2, 2.7 and 2.8 fill their widths of 23, 49 and 30 exactly.
        auto fits = [&](const std::string& text) { return text.size() <= row.width; };
        EXPECT_EQ(title_text(row.path, row.target, fits), row.text);
    }
}

} // namespace
