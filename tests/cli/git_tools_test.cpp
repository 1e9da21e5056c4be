// SPDX-License-Identifier: MIT
// git difftool and git mergetool with README.md's configuration, in a real
// repository in a temporary folder (HOME and git's configuration isolated there).
// duoscan is reached through a stand-in on PATH that notes its arguments and the
// files they name, then runs the real program on the offscreen platform, driven by
// its test script.
#include "process.h"

#include <gtest/gtest.h>

namespace {

class GitTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/usr/bin/git", X_OK) != 0)
            GTEST_SKIP() << "git is not installed (scripts/install-deps installs it)";
        std::string config = readme_block("<!-- git-config");
        ASSERT_NE(config.find("[mergetool \"duoscan\"]"), std::string::npos) << "README has no git block";
        write_file(at("home/.gitconfig"), config);
        std::filesystem::create_directories(at("run"));
        std::filesystem::permissions(at("run"), std::filesystem::perms::owner_all);
        // The stand-in: every argument on a line, each file it names quoted below it
        // and the symbolic links in each folder it names; a program that hangs is
        // ended before git's own time limit.
        write_script(at("bin/duoscan"),
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; if [ -f \"$a\" ]; then sed 's/^/| /' \"$a\"; fi; "
            "if [ -d \"$a\" ]; then find \"$a\" -type l -printf 'link %P\\n' | sort; fi; done >>"
                + shell_quoted(at("calls")) + "\n" + "exec timeout 90 " + shell_quoted(DUOSCAN) + " \"$@\"\n");
        fresh_repository();
    }

    /// An empty repository in repo/, on branch main.
    void fresh_repository()
    {
        std::filesystem::remove_all(at("repo"));
        std::filesystem::remove(at("calls"));
        std::filesystem::create_directories(at("repo"));
        ASSERT_EQ(git({ "init", "-q", "-b", "main" }).status, 0);
        git({ "config", "user.name", "Test" });
        git({ "config", "user.email", "test@example.org" });
    }

    std::string at(const std::string& name) const { return m_dir.at(name); }

    /// Runs git in the repository; script is duoscan's DUOSCAN_TEST_SCRIPT.
    ProcessResult git(std::vector<std::string> arguments, const std::string& script = "")
    {
        ProcessLaunch launch;
        launch.arguments = { "git" };
        launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
        launch.environment = {
            "PATH=" + at("bin") + ":/usr/bin:/bin",
            "HOME=" + at("home"),
            "XDG_CONFIG_HOME=" + at("home/.config"),
            "GIT_CONFIG_NOSYSTEM=1",
            "GIT_CONFIG_GLOBAL=" + at("home/.gitconfig"),
            "QT_QPA_PLATFORM=offscreen",
            "XDG_RUNTIME_DIR=" + at("run"),
            "LC_ALL=C",
        };
        if (!script.empty())
            launch.environment.push_back("DUOSCAN_TEST_SCRIPT=" + script);
        launch.directory = at("repo");
        return run_cli_process(launch, m_dir.path().string());
    }

    void commit_file(const std::string& content, const std::string& message)
    {
        write_file(at("repo/notes.txt"), content);
        git({ "add", "notes.txt" });
        ASSERT_EQ(git({ "commit", "-q", "-m", message }).status, 0);
    }

    /// main and other both change the middle line; merging other conflicts.
    void make_conflict()
    {
        commit_file("top\nbase\nend\n", "base");
        git({ "checkout", "-q", "-b", "other" });
        commit_file("top\ntheirs\nend\n", "theirs");
        git({ "checkout", "-q", "main" });
        commit_file("top\nours\nend\n", "ours");
        ASSERT_EQ(git({ "merge", "-q", "other" }).status, 1);
        m_conflicted = read_file(at("repo/notes.txt")).value_or("");
        ASSERT_NE(m_conflicted.find("<<<<<<<"), std::string::npos);
    }

    std::string calls() const { return read_file(at("calls")).value_or(""); }
    bool unmerged() { return !git({ "ls-files", "-u" }).out.empty(); }

    ScopedTempDir m_dir;
    std::string m_conflicted; // notes.txt with git's conflict markers
};

} // namespace

TEST_F(GitTools, DifftoolShowsTheOldVersionLeftAndTheNewRight)
{
    commit_file("one\ntwo\n", "first");
    write_file(at("repo/notes.txt"), "one\n2\nthree\n");
    ProcessResult outcome = git({ "difftool", "-y" }, "quit");
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    std::string seen = calls();
    // Two file arguments, the committed text first and the working tree's second.
    EXPECT_EQ(seen.find("arg "), 0u);
    EXPECT_NE(seen.find("\n| one\n| two\narg notes.txt\n| one\n| 2\n| three\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.rfind("arg "), seen.find("arg notes.txt"));
}

TEST_F(GitTools, DifftoolComparesAnAddedOrDeletedFileWithItsEmptySide)
{
    // git hands an added file's old side, and a deleted file's new side, as
    // /dev/null: Diff should compare it as an empty file, every line one difference.
    commit_file("one\ntwo\n", "first");
    git({ "rm", "-q", "notes.txt" });
    write_file(at("repo/added.txt"), "new\n");
    git({ "add", "added.txt" });
    ProcessResult outcome = git({ "difftool", "-y", "--cached" }, "diff caption quit");
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(
        outcome.err.find("duoscan: caption: Duoscan v1.2 - null and added.txt - 1 difference\n"), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("notes.txt and null - 1 difference\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("message box"), std::string::npos) << outcome.err;
}

TEST_F(GitTools, MergetoolResolvesOnlyWhenTheMergedFileWasWritten)
{
    struct Row {
        const char* id;
        std::string script;
        std::optional<std::string> merged; // notes.txt afterwards; nullopt: with its markers
        bool refused = false; // Write said "You have unresolved difference(s) !"
        std::string status = ""; // git status afterwards: ours keeps HEAD's bytes
    };
    const std::vector<Row> rows = {
        { "1.1 ours", "pick-left write quit", "top\nours\nend\n" },
        { "1.2 theirs", "pick-right write quit", "top\ntheirs\nend\n", false, "M  notes.txt\n" },
        { "1.3 quit without writing", "quit", std::nullopt },
        { "1.4 Write refused: a difference is unresolved", "write quit", std::nullopt, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        fresh_repository();
        make_conflict();

        ProcessResult outcome = git({ "mergetool" }, row.script);
        // The program got --base with the common version, --output with the
        // conflicted file, then ours, then theirs.
        std::string seen = calls();
        EXPECT_EQ(seen.find("arg --base\narg "), 0u) << seen;
        EXPECT_NE(seen.find("_BASE_"), std::string::npos) << seen;
        EXPECT_NE(seen.find(".txt\n| top\n| base\n| end\narg --output\narg notes.txt\n| top\n| <<<<<<< HEAD\n"),
            std::string::npos)
            << seen;
        std::size_t local = seen.find("_LOCAL_");
        std::size_t remote = seen.find("_REMOTE_");
        ASSERT_NE(local, std::string::npos);
        ASSERT_NE(remote, std::string::npos);
        EXPECT_LT(local, remote);
        EXPECT_NE(seen.find(".txt\n| top\n| ours\n| end\narg "), std::string::npos) << seen;
        EXPECT_TRUE(seen.ends_with(".txt\n| top\n| theirs\n| end\n")) << seen;

        EXPECT_EQ(outcome.err.find("duoscan: message box: You have unresolved difference(s) !\n") != std::string::npos,
            row.refused)
            << outcome.err;
        std::string file = read_file(at("repo/notes.txt")).value_or("");
        if (row.merged) {
            EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
            EXPECT_EQ(file, *row.merged);
            EXPECT_FALSE(unmerged());
            EXPECT_EQ(git({ "status", "--porcelain", "--untracked-files=no" }).out, row.status);
        } else {
            EXPECT_NE(outcome.status, 0) << outcome.out << outcome.err;
            EXPECT_NE(outcome.err.find("merge of notes.txt failed"), std::string::npos) << outcome.err;
            EXPECT_EQ(file, m_conflicted);
            EXPECT_TRUE(unmerged());
        }
        EXPECT_FALSE(read_file(at("repo/notes.bak"))) << "git keeps its own backup";
    }
}

TEST_F(GitTools, MergetoolResolvesByTypingOrKeepsTheConflictBetweenMarkers)
{
    // Typed over the conflict in the merged pane, a line of its own settles the
    // merge; written with markers instead, the status says the merge is unfinished
    // and git keeps the conflict (and puts its own conflicted file back).
    fresh_repository();
    make_conflict();
    ProcessResult typed = git({ "mergetool" }, "next-conflict type=ours%20and%20theirs%0A write quit");
    EXPECT_EQ(typed.status, 0) << typed.out << typed.err;
    EXPECT_EQ(read_file(at("repo/notes.txt")), "top\nours and theirs\nend\n");
    EXPECT_FALSE(unmerged());

    fresh_repository();
    make_conflict();
    ProcessResult marked = git({ "mergetool" }, "answer-no write quit");
    EXPECT_NE(marked.status, 0) << marked.out << marked.err;
    EXPECT_NE(marked.err.find("No: write with conflict markers"), std::string::npos) << marked.err;
    EXPECT_NE(marked.err.find("merge of notes.txt failed"), std::string::npos) << marked.err;
    EXPECT_EQ(read_file(at("repo/notes.txt")), m_conflicted);
    EXPECT_TRUE(unmerged());
}

TEST_F(GitTools, MergetoolTakesOneSidedChangesFromTheBase)
{
    // Ours changes the second line, theirs the fourth, and both the last, differently.
    commit_file("one\ntwo\nthree\nfour\nfive\nsix\n", "base");
    git({ "checkout", "-q", "-b", "other" });
    commit_file("one\ntwo\nthree\nFOUR theirs\nfive\nsix theirs\n", "theirs");
    git({ "checkout", "-q", "main" });
    commit_file("one\nTWO ours\nthree\nfour\nfive\nsix ours\n", "ours");
    ASSERT_EQ(git({ "merge", "-q", "other" }).status, 1);
    std::string conflicted = read_file(at("repo/notes.txt")).value_or("");

    // Quitting after the walk to the conflict leaves the file and the conflict.
    ProcessResult walked = git({ "mergetool" }, "next-conflict prev-conflict next-conflict quit");
    EXPECT_NE(walked.status, 0);
    EXPECT_EQ(read_file(at("repo/notes.txt")), conflicted);
    EXPECT_TRUE(unmerged());

    // Write is refused while the conflict is unpicked; picking it settles the merge.
    ProcessResult outcome = git({ "mergetool" }, "write next-conflict pick-right write quit");
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find("duoscan: message box: You have unresolved difference(s) !\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(read_file(at("repo/notes.txt")), "one\nTWO ours\nthree\nFOUR theirs\nfive\nsix theirs\n");
    EXPECT_FALSE(unmerged());
    EXPECT_EQ(git({ "status", "--porcelain", "--untracked-files=no" }).out, "M  notes.txt\n");
}

TEST_F(GitTools, MergetoolOnAFileAddedOnBothSidesDecidesNothing)
{
    commit_file("", "start");
    git({ "rm", "-q", "notes.txt" });
    ASSERT_EQ(git({ "commit", "-q", "-m", "no notes" }).status, 0);
    git({ "checkout", "-q", "-b", "other" });
    write_file(at("repo/added.txt"), "same\ntheirs\nend\nmore\n");
    git({ "add", "added.txt" });
    ASSERT_EQ(git({ "commit", "-q", "-m", "theirs" }).status, 0);
    git({ "checkout", "-q", "main" });
    write_file(at("repo/added.txt"), "same\nours\nend\n");
    git({ "add", "added.txt" });
    ASSERT_EQ(git({ "commit", "-q", "-m", "ours" }).status, 0);
    ASSERT_EQ(git({ "merge", "-q", "other" }).status, 1);

    // Nothing is picked for either side: Pick Left keeps ours alone, without theirs'
    // added last line.
    ProcessResult outcome = git({ "mergetool", "added.txt" }, "write pick-left write quit");
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find("duoscan: message box: You have unresolved difference(s) !\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(read_file(at("repo/added.txt")), "same\nours\nend\n");
    EXPECT_FALSE(unmerged());
}

// Given two changed files and one left alone, we should see `git difftool -d` start
// one folder list of the changed names (old versions left, the working tree's
// right), and a pair opened from it, picked and written change the working tree's
// file through git's link, the list marking it written.
TEST_F(GitTools, DirectoryDifftoolListsThePairsAndWritesThroughTheLinks)
{
    write_file(at("repo/keep.txt"), "kept\n");
    write_file(at("repo/other.txt"), "a\n");
    commit_file("one\ntwo\n", "first");
    git({ "add", "keep.txt", "other.txt" });
    ASSERT_EQ(git({ "commit", "-q", "-m", "more" }).status, 0);
    write_file(at("repo/notes.txt"), "one\n2\n");
    write_file(at("repo/other.txt"), "b\n");

    ProcessResult outcome = git({ "difftool", "-d" }, "next open-pair diff pick-left write folder-list quit");
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    // Two folders reached the program, the right one's files links into the
    // working tree.
    std::string seen = calls();
    EXPECT_EQ(seen.find("| "), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nlink notes.txt\nlink other.txt\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("link", seen.find("arg ", 1)), seen.find("link notes.txt")) << "links on the right only";
    EXPECT_NE(outcome.err.find("duoscan: folder row: notes.txt: identical, written\n"
                               "duoscan: folder row: other.txt: differing\n"),
        std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("keep.txt"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(at("repo/notes.txt")), "one\ntwo\n"); // the repository's LF kept
    EXPECT_FALSE(std::filesystem::is_symlink(at("repo/notes.txt")));
    EXPECT_EQ(read_file(at("repo/other.txt")), "b\n");
}
