// The shell's process-wide state, defined here once; shell_state.h says what each
// field means and who changes it.
#include "shell/shell_state.h"

namespace shell {

ShellWindows windows;
std::int32_t line_numbers_on = 0;
std::int32_t shared_visible_rows = 0;
platform::OpenFileName file1_dialog;
platform::OpenFileName file2_dialog;
platform::OpenFileName output_dialog;
WriteTarget write_target;
ShellBrushes brushes;

} // namespace shell
