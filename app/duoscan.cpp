// duoscan: the desktop program.
//   duoscan [FILE1 [FILE2]]
// The paths are made absolute and loaded as File 1 and File 2, as if chosen in the
// dialogs; without them the program starts empty. The exit status is the quit
// message's code (0), 2 for wrong usage, 1 when the window cannot be made.
#include "shell/shell.h"

#include "platform/application.h"

#include <cstdio>

int main(int argc, char** argv)
{
    platform::Application application(argc, argv);
    const auto& paths = application.arguments();
    if (paths.size() > 2) {
        std::fputs("usage: duoscan [FILE1 [FILE2]]\n", stderr);
        return 2;
    }
    return shell::win_main(application.instance(), nullptr, paths);
}
