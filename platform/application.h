// SPDX-License-Identifier: MIT
// The program entry glue: starting and ending the window system for the process,
// and the standard message loop. One Application lives for the whole program (or
// the whole test run); every other call of the layer needs it.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// The window system of this process. Construct exactly one, before any other call
/// of the layer, on the thread that runs the loop; argc and argv stay borrowed for
/// its lifetime. It pins the widget style and the fixed-pitch font so that every
/// machine draws alike. Its destructor frees every window still alive (without
/// sending messages) and everything the layer holds.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The program module handle.
    HINSTANCE instance() const;
    /// The program's arguments after the program name, as given.
    const std::vector<std::string>& arguments() const;
    /// Whether the window system started whole. False when the threads that
    /// painting needs could not all be made (too little memory): painting could
    /// then wait for ever, so the program should end.
    bool started() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// The standard loop: GetMessage; TranslateAccelerator(accel_window, accel) (skipped
/// when either is null); otherwise TranslateMessage and DispatchMessage; until
/// WM_QUIT. Returns the quit message's exit code.
int run_message_loop(HWND accel_window, HACCEL accel);

/// The program entry in the classic shape: (instance, previous instance (always
/// null), command line (the arguments joined by spaces), show state (SW_SHOWNORMAL)).
using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, const char* command_line, int show);

/// Creates the Application, calls win_main and returns its result; 1 without calling
/// it when the Application did not start whole.
int run_program(int argc, char** argv, WinMainFunction win_main);

} // namespace platform
