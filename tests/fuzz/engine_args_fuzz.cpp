// SPDX-License-Identifier: MIT
// Fuzz target: the option scanner and the engine entry on arbitrary argument vectors.
//
// Input: lines. The first line is a control line: when it holds a "P" the run sees
// POSIXLY_CORRECT set. Every further line is one element after the program name (at
// most 64). The run happens inside a sandbox directory holding the files a, b, bin
// (binary), x (an exclusion list) and the directory d; every "/" in an element becomes
// "_" and every ".." becomes "._", so that no element can name anything outside it.
// An element keeps at most six of the repetition operators * + ? (see confined).
//
// Properties:
//  1. The entry returns -1, 0, 1 or 2 and never crashes, whatever the vector.
//  2. A wrong usage (-1) creates no file and changes none: the sandbox holds exactly
//     what it held before, byte for byte.
//  3. The vector afterwards holds the same elements, reordered at most, with the
//     program name still first.
#include "fuzz_support.h"
#include "scoped_environment.h"

#include "engine/between_runs.h"
#include "engine/engine.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the sandbox holds before every run (d is a directory with two files).
const std::map<std::string, std::string>& sandbox_files()
{
    static const std::map<std::string, std::string> files {
        { "a", "one\ntwo\nthree\n" },
        { "b", "one\n2\nthree\nfour" },
        { "bin", std::string("x\0y\n", 4) },
        { "x", "a\n*.c\n\nb" },
    };
    return files;
}

fuzz::ScratchDirectory& sandbox()
{
    static fuzz::ScratchDirectory directory;
    return directory;
}

void fill_sandbox()
{
    for (auto& [name, bytes] : sandbox_files())
        fuzz::write_file(sandbox().file(name), bytes);
    mkdir(sandbox().file("d").c_str(), 0700);
    fuzz::write_file(sandbox().file("d/a"), "one\ntwo\n");
    fuzz::write_file(sandbox().file("d/e"), "e\n");
}

/// Describes what a run changed in the sandbox (empty when nothing) and puts the
/// sandbox back as it was.
std::string restore_sandbox()
{
    std::string changes;
    for (auto& name : fuzz::ScratchDirectory::entries(sandbox().path())) {
        if (name == "d" || sandbox_files().count(name))
            continue;
        changes += "created [" + fuzz::printable(name) + "] ";
        fuzz::ScratchDirectory::remove_tree(sandbox().file(name));
    }
    for (auto& [name, bytes] : sandbox_files()) {
        std::string now;
        if (fuzz::read_file(sandbox().file(name), now) && now == bytes)
            continue;
        changes += "changed [" + name + "] ";
        fuzz::ScratchDirectory::remove_tree(sandbox().file(name));
        fuzz::write_file(sandbox().file(name), bytes);
    }
    return changes;
}

std::string confined(std::string element)
{
    // The C library's pattern compiler copies the tree of a group for every
    // repetition operator after it, so a few dozen of them exhaust any memory
    // ("a+++++++++++++++++++++++++" alone takes 12 GB). That is the library's, not the
    // engine's; past six operators an element gets letters instead.
    int repetitions = 0;
    for (char& c : element) {
        if (c == '/')
            c = '_';
        if ((c == '*' || c == '+' || c == '?') && ++repetitions > 6)
            c = 'r';
    }
    for (std::size_t at; (at = element.find("..")) != std::string::npos;)
        element[at + 1] = '_';
    return element;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // "-" names standard input; it must never wait for a terminal.
    if (!std::freopen("/dev/null", "r", stdin))
        std::abort();
    fill_sandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> elements { "diff" };
    std::size_t line_end = input.find('\n');
    std::string_view control = input.substr(0, line_end);
    while (line_end != std::string_view::npos && elements.size() <= 64) {
        std::size_t start = line_end + 1;
        line_end = input.find('\n', start);
        elements.push_back(confined(std::string(input.substr(start, line_end - start))));
    }
    std::vector<char*> argv;
    for (auto& element : elements)
        argv.push_back(element.data());
    argv.push_back(nullptr);
    std::vector<char*> given(argv.begin(), argv.end() - 1);

    ScopedEnvironment posixly_correct("POSIXLY_CORRECT",
        control.find('P') != std::string_view::npos ? std::optional<std::string>("1") : std::nullopt);
    // Every input starts with a carry-over of its own (no text flag, exclusions or
    // output path), so that it runs the same way whatever ran before it.
    engine::BetweenRuns carried;
    fuzz::alerts().clear();

    // A run that reads standard input ("-", or -X -) closes it when done, as the
    // engine closes every input; give each run a fresh one.
    if (fcntl(0, F_GETFD) == -1 && open("/dev/null", O_RDONLY) != 0)
        std::abort();
    int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home < 0 || chdir(sandbox().path().c_str()) != 0)
        std::abort();
    int result;
    {
        fuzz::QuietStandardError quiet;
        result = engine::run_engine(static_cast<int>(elements.size()), argv.data(), carried).result;
    }
    if (fchdir(home) != 0)
        std::abort();
    close(home);

    // 3. The entry may only reorder the vector: the same elements, the program name
    //    first, the end marker kept.
    std::vector<char*> after(argv.begin(), argv.end() - 1);
    std::sort(given.begin(), given.end());
    std::sort(after.begin(), after.end());
    if (after != given || argv.front() != elements.front().data() || argv.back() != nullptr)
        fuzz::property_broken("the entry changed the argument vector, not only its order");

    std::string changes = restore_sandbox();
    if (result < -1 || result > 2)
        fuzz::property_broken("result %d", result);
    if (result == -1 && !changes.empty())
        fuzz::property_broken(
            "wrong usage, yet the run %s; messages %s", changes.c_str(), fuzz::alerts().joined().c_str());
    return 0;
}
