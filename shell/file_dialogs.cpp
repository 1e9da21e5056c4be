// SPDX-License-Identifier: MIT
// The file-dialog records of the main window.
#include "shell/file_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace shell {

using namespace platform;

namespace {

// The filter list of all three dialogs: name and pattern pairs, each
// terminated, ended by an empty string.
constexpr char DIALOG_FILTER[] = "All files (*.*)\0*.*\0C programs (*.c)\0*.c\0Header files (*.h)\0*.h\0";

void prepare_dialog(OpenFileName& dialog, HINSTANCE instance, std::uint32_t flags)
{
    // Starts from a blank record, so a remembered folder or a title is lost; titles must be set
    // after this call.
    dialog = OpenFileName {};
    dialog.owner = nullptr;
    dialog.instance = instance;
    // The explicit length keeps the embedded terminators, where a plain C string would stop after
    // "All files (*.*)". sizeof also counts the literal's own final terminator, the empty string
    // that ends the list.
    dialog.filter = std::string(DIALOG_FILTER, sizeof DIALOG_FILTER);
    dialog.filter_index = 1;
    dialog.flags = flags;
}

} // namespace

void prepare_file_dialogs(FileDialogs& dialogs, HINSTANCE instance)
{
    prepare_dialog(dialogs.file1, instance, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR); // 0x1808
    prepare_dialog(dialogs.file2, instance, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    prepare_dialog(dialogs.output, instance, OFN_OVERWRITEPROMPT); // 2
    for (OpenFileName* folder : { &dialogs.folder1, &dialogs.folder2 }) {
        prepare_dialog(*folder, instance, OFN_PICKFOLDERS | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
        // Drops the file patterns prepare_dialog has just set.
        folder->filter.clear();
    }
    dialogs.folder1.title = "Compare Folders: left folder";
    dialogs.folder2.title = "Compare Folders: right folder";
}

void remember_directory(OpenFileName& dialog)
{
    // A negative offset counts as 0; cast directly, it would become huge and take in the whole
    // path.
    auto offset = static_cast<std::size_t>(std::max<std::int32_t>(dialog.file_offset, 0));
    std::string directory = dialog.file.substr(0, std::min(offset, dialog.file.size()));
    // "/src/a.c" with offset 5 gives "/src/", then "/src"; "/a.c" with offset 1 keeps "/".
    if (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    dialog.initial_dir = directory;
}

} // namespace shell
