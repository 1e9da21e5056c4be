// SPDX-License-Identifier: MIT
// Vim's diff mode through README.md's diffexpr: Vim (Ex mode, scripted, no terminal)
// compares two buffers with duoscan-diff, and the view it builds from our change
// commands (filler lines, changed and added lines) is the one each pair was made to
// have. duoscan-diff is reached through a logging stand-in on PATH, so every test
// also shows that Vim really ran our program, and with which options.
#include "process.h"

#include <gtest/gtest.h>

namespace {

// One buffer's view as Vim shows it: for each line, the filler lines Vim puts above
// it and the line's kind ('=' common, '~' changed, '+' only in this buffer), and at
// the end the filler lines below the last line.
using BufferView = std::vector<std::string>;

// Reads Vim's view of both windows into a file, one line per buffer line:
// "FILLER KIND", and "FILLER" for the place past the last line.
const char* const VIEW_SCRIPT = R"(
execute 'edit ' . fnameescape(FILE1)
diffthis
execute 'rightbelow vertical new ' . fnameescape(FILE2)
diffthis
let s:view = []
for s:window in [1, 2]
  execute s:window . 'wincmd w'
  for s:line in range(1, line('$') + 1)
    let s:kind = ''
    if s:line <= line('$')
      let s:group = synIDattr(diff_hlID(s:line, 1), 'name')
      let s:kind = s:group == 'DiffAdd' ? ' +' : s:group =~ '^Diff\(Change\|Text\)$' ? ' ~' : s:group == '' ? ' =' : ' ' . s:group
    endif
    call add(s:view, s:window . ' ' . diff_filler(s:line) . s:kind)
  endfor
endfor
call writefile(s:view, VIEW)
qa!
)";

/// text as a Vim string literal: any path, spaces and quotes included.
std::string vim_string(const std::string& text)
{
    std::string literal = "'";
    for (char c : text)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

/// The Ex commands a test script starts with: it sources the file at path. Vim
/// puts its own temporary file names (under TMPDIR) into the shell redirection of
/// system() as they are, so the redirection quotes them, for a TMPDIR with spaces.
std::string vim_prelude(const std::string& settings, const std::string& path)
{
    return "let &shellredir = '>\"%s\" 2>&1'\n" + settings + "\nexecute 'source ' . fnameescape(" + vim_string(path)
        + ")\n";
}

class VimDiffexpr : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/usr/bin/vim", X_OK) != 0)
            GTEST_SKIP() << "vim is not installed (scripts/install-deps installs it)";
        m_expr = readme_block("<!-- vim-diffexpr");
        ASSERT_NE(m_expr.find("set diffexpr=DuoscanDiffExpr()"), std::string::npos) << "README has no diffexpr block";
        write_file(at("diffexpr.vim"), m_expr);
        // The stand-in notes its arguments, then runs the real program.
        write_script(at("bin/duoscan-diff"),
            "#!/bin/sh\nprintf '%s\\n' \"$*\" >>" + shell_quoted(at("calls")) + "\nexec " + shell_quoted(DUOSCAN_DIFF)
                + " \"$@\"\n");
    }

    std::string at(const std::string& name) const { return m_dir.at(name); }

    /// Vim's view of file 1 and file 2 after settings (Ex commands run before the
    /// README's text is sourced); fills m_calls with the stand-in's argument lists.
    std::pair<BufferView, BufferView> vim_view(
        const std::string& one, const std::string& two, const std::string& settings)
    {
        write_file(at("one"), one);
        write_file(at("two"), two);
        std::filesystem::remove(at("calls"));
        std::filesystem::remove(at("VIEW"));
        std::string script = vim_prelude(settings, at("diffexpr.vim")) + VIEW_SCRIPT;
        auto replace = [&](const std::string& word, const std::string& by) {
            for (std::size_t p = script.find(word); p != std::string::npos; p = script.find(word, p + by.size()))
                script.replace(p, word.size(), by);
        };
        replace("FILE1", vim_string(at("one")));
        replace("FILE2", vim_string(at("two")));
        replace("VIEW)", vim_string(at("VIEW")) + ")");
        write_file(at("view.vim"), script);

        ProcessLaunch launch;
        launch.arguments = { "vim", "-N", "-u", "NONE", "-i", "NONE", "-Es", "-S", at("view.vim") };
        launch.environment = { "PATH=" + at("bin") + ":/usr/bin:/bin", "HOME=" + m_dir.path().string(), "TERM=dumb" };
        launch.directory = m_dir.path().string();
        ProcessResult vim = run_cli_process(launch, m_dir.path().string());
        EXPECT_EQ(vim.status, 0) << vim.out << vim.err;

        std::pair<BufferView, BufferView> views;
        std::string text = read_file(at("VIEW")).value_or("");
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            (line[0] == '1' ? views.first : views.second).push_back(line.substr(2));
            start = end + 1;
        }
        m_calls.clear();
        std::string calls = read_file(at("calls")).value_or("");
        for (std::size_t start = 0; start < calls.size();) {
            std::size_t end = calls.find('\n', start);
            m_calls.push_back(calls.substr(start, end - start));
            start = end + 1;
        }
        return views;
    }

    ScopedTempDir m_dir;
    std::string m_expr;
    std::vector<std::string> m_calls;
};

} // namespace

TEST_F(VimDiffexpr, VimShowsThePairAsBuilt)
{
    struct Row {
        const char* id;
        std::string settings;
        std::string one;
        std::string two;
        BufferView view1;
        BufferView view2;
        std::string options; // what our program got before "--"
    };
    const std::vector<Row> rows = {
        { "1.1 deleted, changed and added lines, no final newline in file 1",
            // File 1 loses "gone", changes "old" to "new", gains two lines before
            // "common4", and changes its last line, which has no newline.
            "set nofixendofline", "common1\ngone\ncommon2\nold\ncommon3\ncommon4\nlast",
            "common1\ncommon2\nnew\ncommon3\nadded1\nadded2\ncommon4\nLAST\n",
            { "0 =", "0 +", "0 =", "0 ~", "0 =", "2 =", "0 ~", "0" },
            { "0 =", "1 =", "0 ~", "0 =", "0 +", "0 +", "0 =", "0 ~", "0" }, "-a" },
        // Vim shows lines of equal text alike, so the marker after a last line without
        // newline must add no line and move no filler.
        { "1.2 only the final newline differs", "set nofixendofline", "x\ny", "x\ny\n", { "0 =", "0 =", "0" },
            { "0 =", "0 =", "0" }, "-a" },
        { "1.3 marker inside a change, before ---", "set nofixendofline", "a\nb", "a\nB\nc\n", { "0 =", "0 ~", "1" },
            { "0 =", "0 ~", "0 +", "0" }, "-a" },
        { "1.4 marker at the end of a change", "set nofixendofline", "a\nb\nc\n", "a\nB", { "0 =", "0 ~", "0 +", "0" },
            { "0 =", "0 ~", "1" }, "-a" },
        { "1.5 lines at the end of file 2 only", "", "x\n", "x\ny\nz\n", { "0 =", "2" }, { "0 =", "0 +", "0 +", "0" },
            "-a" },
        { "1.6 iwhite ignores the amount of white space", "set diffopt+=iwhite", "one  two\nsame\nold\n",
            "one two\nsame\nnew\n", { "0 =", "0 =", "0 ~", "0" }, { "0 =", "0 =", "0 ~", "0" }, "-a -b" },
        { "1.7 icase ignores case", "set diffopt+=icase", "Hello\nold\n", "hello\nnew\n", { "0 =", "0 ~", "0" },
            { "0 =", "0 ~", "0" }, "-a -i" },
        { "1.8 iwhiteall ignores all white space", "set diffopt+=iwhiteall", "ab\nold\n", "a b\nnew\n",
            { "0 =", "0 ~", "0" }, { "0 =", "0 ~", "0" }, "-a -w" },
        { "1.9 a zero byte is text", "", std::string("x\n\0y\nz\n", 7), std::string("x\n\0Y\nz\n", 7),
            { "0 =", "0 ~", "0 =", "0" }, { "0 =", "0 ~", "0 =", "0" }, "-a" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto [view1, view2] = vim_view(row.one, row.two, row.settings);
        EXPECT_EQ(view1, row.view1);
        EXPECT_EQ(view2, row.view2);
        // Vim tries the program once on a pair of its own, then compares the buffers.
        ASSERT_GE(m_calls.size(), 2u);
        for (const std::string& call : m_calls)
            EXPECT_EQ(call.substr(0, row.options.size() + 4), row.options + " -- ") << call;
    }
}

TEST_F(VimDiffexpr, TroubleIsAnErrorNotAnEmptyDiff)
{
    // Given a program that fails, Vim must not take the empty output for "no
    // differences": the diffexpr raises the program's message as an error.
    write_script(at("bin/duoscan-diff"), "#!/bin/sh\necho 'duoscan-diff: out of luck' >&2\nexit 2\n");
    write_file(at("one"), "a\n");
    write_file(at("two"), "b\n");
    std::string script = vim_prelude("", at("diffexpr.vim")) + "execute 'edit ' . fnameescape(" + vim_string(at("one"))
        + ")\ndiffthis\n" + "execute 'vertical new ' . fnameescape(" + vim_string(at("two")) + ")\ndiffthis\n"
        + "call writefile(split(execute('messages'), \"\\n\"), " + vim_string(at("VIEW"))
        + ")\n"
          "qa!\n";
    write_file(at("error.vim"), script);
    ProcessLaunch launch;
    launch.arguments = { "vim", "-N", "-u", "NONE", "-i", "NONE", "-Es", "-S", at("error.vim") };
    launch.environment = { "PATH=" + at("bin") + ":/usr/bin:/bin", "HOME=" + m_dir.path().string(), "TERM=dumb" };
    ProcessResult vim = run_cli_process(launch, m_dir.path().string());
    EXPECT_EQ(vim.status, 1) << "Vim's Ex mode ends with 1 after an error";
    std::string messages = read_file(at("VIEW")).value_or("");
    EXPECT_NE(messages.find("\nduoscan-diff failed: duoscan-diff: out of luck\n"), std::string::npos) << messages;
    EXPECT_NE(messages.find("E97: Cannot create diffs"), std::string::npos) << messages;
}
