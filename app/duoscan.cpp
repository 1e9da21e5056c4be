// SPDX-License-Identifier: MIT
// duoscan: the desktop program.
//   duoscan [FILE1 [FILE2]]
//   duoscan [-x PATTERN]... [-X FILE]... DIR1 DIR2   (or a folder and a file)
//   duoscan --output MERGED FILE1 FILE2     (also -o MERGED)
//   duoscan --base BASE --output MERGED FILE1 FILE2   (also --base=BASE)
//   duoscan --help
//   duoscan --version
// The paths are made absolute and loaded as File 1 and File 2, as if chosen in the
// dialogs; without them the program starts empty. When one of two operands is a
// folder the program opens the folder list instead, leaving out the names -x and
// -X exclude. With --output, Diff runs at once
// and Write writes MERGED without asking and without a backup (git mergetool keeps
// its own); the exit status is then 0 when the last Write wrote MERGED whole before
// the program ended and 1 otherwise. Without --output it is the quit message's code
// (0), or 1 when the window cannot be made. With --base (which needs --output), BASE
// is the common ancestor of FILE1 and FILE2: after the first Diff every difference
// only one of them made is picked for it. Wrong usage: a message and status 2.
//
// Test-only hook: DUOSCAN_TEST_SCRIPT, when set, holds menu command names separated
// by blanks or commas (diff, write, quit, next, prev, pick-left, pick-right,
// unsel-all, changes-in-lines, folder-list, open-pair, next-conflict, prev-conflict,
// pick-both, keep-line-ends, compare-on-open, cancel, faster-diff, recent-1 ...
// recent-10, copy, copy-difference, select-all, find-box, find-next, find-prev,
// overview-strip, reload, first-line, last-line, scroll-together, ignore-case,
// ignore-space-amount, ignore-blank-lines, take-left, take-right, take-both,
// take-neither, undo, redo, next-conflict-after-pick, merged-result, base-lines;
// "find [-c] [-w] [-r] TEXT": a step to the next match of the one word TEXT, with
// match case, whole word and a regular expression for the flags given;
// compare-folders DIR1 DIR2, which opens the folder list of the two as Compare
// Folders does after its dialogs; drop left PATH, drop right PATH and drop both
// PATH1 PATH2, a drop on pane 1, on pane 2, or of two entries at once, as from a
// file manager: a PATH with "://" is a URL). Three more answer the merged pane's
// next question (Write's offer with conflicts left, the question before unsaved
// work goes): answer-yes, answer-no and answer-cancel; unanswered, the offer goes
// to the first conflict and the question discards. "type=TEXT" types TEXT (%XX
// escapes a byte: %20 a space, %0A a line feed, %2C a comma) over the lines of the
// merged pane's current difference (else the slot at its cursor). They are posted
// to the main window in order
// after start-up (after the Diff of --output; with a folder list, once the list is
// whole), exactly as the menu posts them, each once the one before has been
// handled and no Diff or load is running. While a script runs, message
// boxes and file dialogs show nothing: boxes are answered OK, dialogs cancelled, and
// each box's text is printed to standard error as "duoscan: message box: TEXT" when
// the program ends. The word "caption" notes the window's caption at that point;
// the notes follow the boxes as "duoscan: caption: TEXT", and the rows of a folder
// list follow them as "duoscan: folder row: PATH: STATE WORDS". The word
// "clipboard" notes what the clipboard holds, printed after the captions as
// "duoscan: clipboard: BYTES" (a backslash, a byte below 32 and every byte from
// 127 up as \\, \r, \n, \t or \xHH) or "duoscan: clipboard holds no text". Tests use it to
// drive the program without a person.
//
// Settings: the options, the window's frame, the file dialogs' folders and the
// recent pairs are read at start from view::settings_path() (XDG) and written back
// when the program ends and when a pair is opened. DUOSCAN_SETTINGS, when set,
// names the settings file in its place (empty: none is read or written); a run
// with DUOSCAN_TEST_SCRIPT and without DUOSCAN_SETTINGS keeps none, so that no test
// reads or writes the user's own. The command line wins over them: --output's pair
// is always compared and written with its own line ends, whatever Compare on open
// and Keep line ends say, and is not added to the recent pairs.
#include "shell/diff_command.h"
#include "shell/folder_list.h"
#include "shell/history_commands.h"
#include "shell/load_command.h"
#include "shell/merged_pane.h"
#include "shell/remembered.h"
#include "shell/resources.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

#include "engine/directory.h"
#include "platform/application.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "view/folders/folder_comparison.h"
#include "view/merge/merged_writer.h"
#include "view/running/worker.h"
#include "view/settings/settings_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr const char* USAGE_TEXT = R"(Usage: duoscan [FILE1 [FILE2]]
       duoscan [-x PATTERN]... [-X FILE]... DIR1 DIR2
       duoscan --output MERGED FILE1 FILE2
       duoscan --base BASE --output MERGED FILE1 FILE2
Compare two text files side by side, pick the left or the right version of each
difference, and write the merged file. Given two folders (or a folder and a
file), list every name found in either folder with its state; Enter opens a
pair of files, whose Write then writes the right-hand file, and Ctrl+L returns
to the list.

  -o, --output MERGED  load FILE1 and FILE2, run Diff at once, and let Write
                       write MERGED without asking (no ".bak" backup is made),
                       every line with its own line end; exit status 0 when
                       MERGED was written, 1 when not
      --base BASE      with --output: BASE is the version FILE1 and FILE2 both
                       come from; a difference only one of them made is picked
                       for it at once, the others are left as conflicts
  -x PATTERN           leave out of a folder comparison every name PATTERN
                       matches (shell wildcards), at every level
  -X FILE              leave out the names the patterns in FILE match, one
                       pattern a line
      --help           show this help and exit
      --version        show the version and exit
  --                   every later argument is a file name
)";

struct CommandLine {
    bool help = false; // --help was given
    bool version = false; // --version was given
    std::optional<std::string> output; // MERGED of --output
    std::optional<std::string> base; // BASE of --base
    std::vector<std::string> paths; // FILE1 and FILE2, as given
    std::vector<std::string> exclusions; // patterns of -x and of the files of -X, in order
    std::string problem; // the first fault of the arguments, or empty
};

CommandLine parse_command_line(int argc, char** argv)
{
    CommandLine line;
    auto fault = [&](std::string text) {
        if (line.problem.empty())
            line.problem = std::move(text);
    };
    auto set_path = [&](std::optional<std::string>& field, std::string_view option, const char* path) {
        if (!path || !*path)
            fault("option '" + std::string(option) + "' needs a file name");
        else if (field)
            fault("option '" + std::string(option) + "' given twice");
        else
            field = path;
    };
    auto set_output = [&](std::string_view option, const char* path) { set_path(line.output, option, path); };
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view element = argv[i];
        if (options_done || element.size() < 2 || element[0] != '-') {
            line.paths.emplace_back(element);
            continue;
        }
        if (element == "--") {
            options_done = true;
        } else if (element == "--help") {
            line.help = true;
        } else if (element == "--version") {
            line.version = true;
        } else if (element == "-o" || element == "--output") {
            set_output(element, i + 1 < argc ? argv[++i] : nullptr);
        } else if (element.substr(0, 9) == "--output=") {
            set_output("--output", argv[i] + 9);
        } else if (element == "--base") {
            set_path(line.base, element, i + 1 < argc ? argv[++i] : nullptr);
        } else if (element.substr(0, 7) == "--base=") {
            set_path(line.base, "--base", argv[i] + 7);
        } else if (element.substr(0, 2) == "-o") {
            set_output("-o", argv[i] + 2);
        } else if (element[1] == 'x' || element[1] == 'X') {
            const char* value = element.size() > 2 ? argv[i] + 2 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value)
                fault("option '-" + std::string(1, element[1]) + "' needs an argument");
            else if (element[1] == 'x')
                line.exclusions.emplace_back(value);
            else if (int error = engine::read_exclusion_file(value, line.exclusions).error)
                fault(std::string(value) + ": " + std::strerror(error));
        } else {
            fault("unknown option '" + std::string(element) + "'");
        }
    }
    if (line.base && !line.output)
        fault("option '--base' needs '--output'");
    std::size_t wanted = line.output ? 2 : 0;
    if (line.paths.size() < wanted)
        fault(line.paths.empty() ? "missing operands FILE1 and FILE2"
                                 : "missing operand after '" + line.paths.back() + "'");
    if (line.paths.size() > 2)
        fault("extra operand '" + line.paths[2] + "'");
    return line;
}

std::string absolute_path(const std::string& path);

// "%XX" sequences of text as the bytes they name; a "%" without two hex digits stays.
std::string unescaped(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

/// The commands of DUOSCAN_TEST_SCRIPT, with the texts of its find words in finds
/// and of its "type=" words in typed; empty when a name is unknown or a word lacks
/// its operands (named in problem). The operands of "drop" and "compare-folders" go
/// into inputs, in order.
std::vector<int> parse_test_script(std::string_view script, std::string& problem, std::vector<shell::ScriptFind>& finds,
    shell::TestScript& inputs, std::vector<std::string>* typed = nullptr)
{
    struct Name {
        std::string_view name;
        int command;
    };
    static constexpr Name names[] = {
        { "diff", shell::CMD_DIFF },
        { "write", shell::CMD_WRITE },
        { "quit", shell::CMD_QUIT },
        { "next", shell::CMD_NEXT },
        { "prev", shell::CMD_PREV },
        { "pick-left", shell::CMD_PICK_LEFT },
        { "pick-right", shell::CMD_PICK_RIGHT },
        { "unsel-all", shell::CMD_UNSELECT_ALL },
        { "changes-in-lines", shell::CMD_LINE_CHANGES },
        { "caption", shell::CMD_REPORT_CAPTION },
        { "folder-list", shell::CMD_FOLDER_LIST },
        { "open-pair", shell::CMD_OPEN_PAIR },
        { "next-conflict", shell::CMD_NEXT_CONFLICT },
        { "prev-conflict", shell::CMD_PREV_CONFLICT },
        { "pick-both", shell::CMD_PICK_BOTH },
        { "keep-line-ends", shell::CMD_KEEP_LINE_ENDS },
        { "compare-on-open", shell::CMD_COMPARE_ON_OPEN },
        { "cancel", shell::CMD_CANCEL },
        { "faster-diff", shell::CMD_FASTER_DIFF },
        { "recent-1", shell::CMD_RECENT_PAIR },
        { "recent-2", shell::CMD_RECENT_PAIR + 1 },
        { "recent-3", shell::CMD_RECENT_PAIR + 2 },
        { "recent-4", shell::CMD_RECENT_PAIR + 3 },
        { "recent-5", shell::CMD_RECENT_PAIR + 4 },
        { "recent-6", shell::CMD_RECENT_PAIR + 5 },
        { "recent-7", shell::CMD_RECENT_PAIR + 6 },
        { "recent-8", shell::CMD_RECENT_PAIR + 7 },
        { "recent-9", shell::CMD_RECENT_PAIR + 8 },
        { "recent-10", shell::CMD_RECENT_PAIR + 9 },
        { "copy", shell::CMD_COPY },
        { "copy-difference", shell::CMD_COPY_DIFFERENCE },
        { "select-all", shell::CMD_SELECT_ALL },
        { "clipboard", shell::CMD_REPORT_CLIPBOARD },
        { "find-box", shell::CMD_FIND },
        { "find-next", shell::CMD_FIND_NEXT },
        { "find-prev", shell::CMD_FIND_PREV },
        { "overview-strip", shell::CMD_OVERVIEW_STRIP },
        { "reload", shell::CMD_RELOAD },
        { "first-line", shell::CMD_FIRST_LINE },
        { "last-line", shell::CMD_LAST_LINE },
        { "scroll-together", shell::CMD_SCROLL_TOGETHER },
        { "ignore-case", shell::CMD_IGNORE_CASE },
        { "ignore-space-amount", shell::CMD_IGNORE_SPACE_AMOUNT },
        { "ignore-blank-lines", shell::CMD_IGNORE_BLANK_LINES },
        { "take-left", shell::CMD_TAKE_LEFT },
        { "take-right", shell::CMD_TAKE_RIGHT },
        { "take-both", shell::CMD_TAKE_BOTH },
        { "take-neither", shell::CMD_TAKE_NEITHER },
        { "undo", shell::CMD_UNDO },
        { "redo", shell::CMD_REDO },
        { "next-conflict-after-pick", shell::CMD_NEXT_CONFLICT_AFTER_PICK },
        { "merged-result", shell::CMD_MERGED_RESULT },
        { "base-lines", shell::CMD_BASE_LINES },
        { "answer-yes", shell::CMD_SCRIPT_ANSWER_YES },
        { "answer-no", shell::CMD_SCRIPT_ANSWER_NO },
        { "answer-cancel", shell::CMD_SCRIPT_ANSWER_CANCEL },
    };
    std::vector<int> commands;
    std::size_t at = 0;
    auto next_word = [&]() -> std::string_view {
        while (at < script.size()) {
            std::size_t end = script.find_first_of(" \t\n,", at);
            std::string_view word = script.substr(at, end == std::string_view::npos ? end : end - at);
            at = end == std::string_view::npos ? script.size() : end + 1;
            if (!word.empty())
                return word;
        }
        return {};
    };
    // A path operand: made absolute as the command line's are; a URL stays as written.
    auto operand = [&](std::string_view word) {
        std::string text(word);
        return text.find("://") == std::string::npos ? absolute_path(text) : text;
    };
    while (at < script.size()) {
        std::string_view word = next_word();
        if (word.empty())
            continue;
        if (word == "find") {
            shell::ScriptFind find;
            for (word = next_word();; word = next_word()) {
                if (word == "-c")
                    find.options.match_case = true;
                else if (word == "-w")
                    find.options.whole_word = true;
                else if (word == "-r")
                    find.options.regular_expression = true;
                else
                    break;
            }
            if (word.empty()) {
                problem = "find without a text in DUOSCAN_TEST_SCRIPT";
                return {};
            }
            find.text = word;
            finds.push_back(std::move(find));
            commands.push_back(shell::CMD_SCRIPT_FIND);
            continue;
        }
        if (word == "drop") {
            std::string_view side = next_word();
            std::size_t count = side == "both" ? 2 : 1;
            shell::ScriptDrop drop;
            drop.right_pane = side == "right";
            for (std::size_t i = 0; i < count; ++i)
                if (std::string_view path = next_word(); !path.empty())
                    drop.entries.push_back(operand(path));
            if ((side != "left" && side != "right" && side != "both") || drop.entries.size() != count) {
                problem = "'drop' in DUOSCAN_TEST_SCRIPT needs left PATH, right PATH or both PATH1 PATH2";
                return {};
            }
            inputs.drops.push_back(std::move(drop));
            commands.push_back(shell::CMD_SCRIPT_DROP);
            continue;
        }
        if (word == "compare-folders") {
            std::string_view left = next_word(), right = next_word();
            if (right.empty()) {
                problem = "'compare-folders' in DUOSCAN_TEST_SCRIPT needs two folders";
                return {};
            }
            inputs.folder_pairs.emplace_back(operand(left), operand(right));
            commands.push_back(shell::CMD_SCRIPT_COMPARE_FOLDERS);
            continue;
        }
        int command = 0;
        if (word.starts_with("type=")) {
            if (typed)
                typed->push_back(unescaped(word.substr(5)));
            commands.push_back(shell::CMD_SCRIPT_TYPE);
            continue;
        }
        for (const Name& entry : names)
            if (entry.name == word)
                command = entry.command;
        if (command == 0) {
            problem = "unknown command '" + std::string(word) + "' in DUOSCAN_TEST_SCRIPT";
            return {};
        }
        commands.push_back(command);
    }
    return commands;
}

std::string absolute_path(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

/// Two operands of which one is a folder (or a link to one) start the folder list.
bool is_folder_comparison(const std::vector<std::string>& paths)
{
    std::error_code error;
    return paths.size() == 2
        && (std::filesystem::is_directory(paths[0], error) || std::filesystem::is_directory(paths[1], error));
}

/// The settings the window starts from (read here, once, before it is made) and
/// whether and where they are written back (see the top of this file).
shell::RememberedSettings read_remembered(bool scripted)
{
    shell::RememberedSettings remembered;
    if (const char* named = std::getenv("DUOSCAN_SETTINGS")) {
        remembered.kept = *named != '\0';
        remembered.path = named;
    } else if (!scripted) {
        remembered.kept = true;
        remembered.path = view::settings_path();
    }
    if (remembered.kept)
        remembered.settings = view::load_settings(remembered.path);
    return remembered;
}

// A test script's note of bytes on one line: readable text as it is, every other
// byte escaped, so that line ends and bytes that are not UTF-8 show as they stand.
std::string escaped_bytes(std::string_view bytes)
{
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (byte < 32 || byte >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        } else
            text += c;
    }
    return text;
}

int wrong_usage(const std::string& problem)
{
    std::fprintf(stderr, "duoscan: %s\nTry 'duoscan --help' for more information.\n", problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the window system's threads start, which allocate too.
    view::use_one_allocation_arena();
    CommandLine line = parse_command_line(argc, argv);
    if (line.help) {
        std::fputs(USAGE_TEXT, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (line.version) {
        std::fputs("duoscan " DUOSCAN_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (!line.problem.empty())
        return wrong_usage(line.problem);

    const char* script_text = std::getenv("DUOSCAN_TEST_SCRIPT");
    std::vector<int> script;
    std::vector<shell::ScriptFind> script_finds;
    shell::TestScript script_inputs; // the operands of "drop" and "compare-folders"
    std::vector<std::string> typed;
    if (script_text) {
        std::string problem;
        script = parse_test_script(script_text, problem, script_finds, script_inputs, &typed);
        if (!problem.empty()) {
            std::fprintf(stderr, "duoscan: %s\n", problem.c_str());
            return 2;
        }
    }

    // Qt reads options of its own from the arguments it is given; file names that
    // look like them must reach the program, so Qt sees only the program name.
    int qt_argc = 1;
    char* qt_argv[] = { argv[0], nullptr };
    platform::Application application(qt_argc, qt_argv);
    if (!application.started()) {
        std::fputs("duoscan: not enough memory to start the window's painting threads\n", stderr);
        return 1;
    }

    std::optional<platform::testing::ModalRecorder> boxes;
    std::optional<platform::testing::FileDialogAnswers> dialogs;
    if (script_text) {
        boxes.emplace();
        dialogs.emplace();
    }

    shell::StartedProgram program
        = shell::start_program(application.instance(), nullptr, read_remembered(script_text != nullptr));
    shell::MainWindowState& state = *program.state;
    state.script.drops = std::move(script_inputs.drops);
    state.script.folder_pairs = std::move(script_inputs.folder_pairs);
    state.script.running = script_text != nullptr;
    state.script.typed.assign(typed.begin(), typed.end());
    int status = 1;
    if (program.main && !line.output && is_folder_comparison(line.paths)) {
        view::FolderOptions options;
        options.exclusions = line.exclusions;
        state.find.script.assign(script_finds.begin(), script_finds.end());
        if (shell::start_folder_comparison(state, line.paths[0], line.paths[1], std::move(options), script)) {
            shell::note_pair_opened(state, { state.folders->left, state.folders->right, view::PairKind::Folders });
            status = platform::run_message_loop(program.main, program.accelerators);
        }
        shell::stop_folder_comparison(state);
    } else if (program.main) {
        if (line.output) {
            // Before the loads: a merge target has its pair compared once it is in.
            state.write_target.path = absolute_path(*line.output);
            state.write_target.line_ends = shell::TargetLineEnds::Kept;
            state.write_target.uncompared = shell::UncomparedWrite::Refused;
            shell::set_after_take(state, view::AfterTake::NextConflict);
            // A merge handed to us shows its result from the start.
            shell::show_merged_pane(state, true);
        }
        shell::load_command_line_files(
            state, line.paths, std::nullopt, line.base ? absolute_path(*line.base) : std::string());
        if (line.output)
            shell::show_recent_pairs(state); // greyed: this window writes MERGED
        else if (line.paths.size() == 2)
            shell::note_pair_opened(state, { absolute_path(line.paths[0]), absolute_path(line.paths[1]) });
        // Posted one at a time: a Diff's engine runs on a thread of its own, and the
        // next command waits until its tables are in.
        state.script.commands.assign(script.begin(), script.end());
        state.find.script.assign(script_finds.begin(), script_finds.end());
        shell::post_script_next(state.script, program.main);
        status = platform::run_message_loop(program.main, program.accelerators);
        shell::end_diff(state);
        shell::end_loads(state);
        shell::stop_folder_comparison(state); // a folder pair opened from Recent pairs
    }
    if (program.main)
        shell::save_remembered(state);

    if (boxes) {
        for (const auto& call : boxes->calls())
            if (call.kind == platform::testing::ModalKind::MessageBox)
                std::fprintf(stderr, "duoscan: message box: %s\n", call.text.c_str());
    }
    if (program.main) {
        for (const std::string& caption : state.script.captions)
            std::fprintf(stderr, "duoscan: caption: %s\n", caption.c_str());
    }
    if (program.main) {
        for (const std::optional<std::string>& clipboard : state.script.clipboards) {
            if (clipboard)
                std::fprintf(stderr, "duoscan: clipboard: %s\n", escaped_bytes(*clipboard).c_str());
            else
                std::fputs("duoscan: clipboard holds no text\n", stderr);
        }
    }
    if (script_text && program.main && state.folders) {
        const shell::FolderListState& list = *state.folders;
        for (std::size_t i = 0; i < list.rows.size(); ++i)
            std::fprintf(stderr, "duoscan: folder row: %s: %s\n", list.rows[i].path.c_str(),
                shell::row_state_words(list.rows[i], list.marks[i]).c_str());
    }
    if (line.output)
        // Markers left in the file keep the merge unresolved for the caller.
        return program.main && state.write_target.last_write == view::WriteResult::Written
                && !state.write_target.markers_written
            ? 0
            : 1;
    return status;
}
