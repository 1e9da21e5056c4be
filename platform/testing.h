// SPDX-License-Identifier: MIT
// Test seams of the layer: modal boxes recorded and answered without a modal loop,
// queued answers for the file dialogs, a window's on-screen pixels as an Image,
// overrides of system metrics and the default window size, DrawText held to its
// general path, unerased paints started from a poison colour, and a way to run the
// loop until it is idle. Real input events come
// from platform/test_input.h.
#pragma once

#include "platform/resource.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

/// Which modal call a record or a hook is about.
enum class ModalKind { MessageBox, Dialog, PopupMenu, OpenFile, SaveFile };

/// A scripted input for a recorded dialog, applied after WM_INITDIALOG.
struct DialogStep {
    enum class Kind { Enter, Escape, Close, Click };
    Kind kind = Kind::Enter;
    int button_id = 0; // for Click
};

/// One recorded modal call.
struct ModalCall {
    ModalKind kind = ModalKind::MessageBox;
    HWND owner = nullptr;
    std::string caption; // message box or dialog caption
    std::string text; // message box text
    UINT style = 0; // message box style bits
    std::string template_name; // dialog resource name
    std::vector<std::string> texts; // dialog: the controls' texts in template order
    bool ended = true; // dialog: EndDialog was called within the script
    std::size_t steps_used = 0; // dialog: script steps applied until it ended
    LRESULT result = 0; // what the call returned (-1 for a dialog left open)
    HMENU menu = nullptr; // popup menu
    Point at; // popup menu position (screen)
    UINT flags = 0; // popup menu flags
};

/// While one lives, MessageBox, DialogBox and TrackPopupMenu show nothing and run
/// no modal loop: each call is recorded and answered from the scripts below.
/// A message box answers IDOK (IDYES when it has Yes and No) unless scripted. A
/// dialog is created hidden, gets WM_INITDIALOG and then its script's steps
/// (through the same key and button rules as a shown dialog) until its procedure
/// calls EndDialog; left open when the script runs out, it is destroyed and the call
/// returns -1. A popup answers 0 (dismissed)
/// unless scripted; a chosen command is posted to its owner as a real one would be.
/// Only one may live at a time.
class ModalRecorder {
public:
    ModalRecorder();
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    /// The next unscripted message box returns button (queued in order).
    void answer_message_box(int button);
    /// The next dialog gets these steps (queued in order).
    void script_dialog(std::vector<DialogStep> steps);
    /// The next popup menu chooses command (0: dismissed; queued in order).
    void choose_popup_command(int command);
    /// Every call so far, oldest first.
    const std::vector<ModalCall>& calls() const;
    void clear();
};

/// One request a file dialog received while answers were queued.
struct FileDialogRequest {
    bool save = false;
    std::uint32_t flags = 0;
    std::string initial_dir;
    std::string filter;
    int filter_index = 0;
    std::string title;
    std::string file; // the proposed name
};

/// While one lives, GetOpenFileName and GetSaveFileName show nothing: each takes
/// the next queued answer (a path is returned as chosen, with its offsets; a cancel
/// returns false) and records its request. With no answer left the call cancels and
/// counts as unexpected. Only one may live at a time.
class FileDialogAnswers {
public:
    FileDialogAnswers();
    ~FileDialogAnswers();
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    /// Queues a chosen path (taken as the full path the dialog returns).
    void choose(std::string path);
    /// Queues a cancel.
    void cancel();
    /// Answers not yet taken.
    std::size_t pending() const;
    /// Requests that found no answer.
    std::size_t unexpected() const;
    const std::vector<FileDialogRequest>& requests() const;
};

/// While a real modal call runs (no recorder), the hook is called once from inside
/// its loop after the box is shown, with the box's handle (for input through
/// platform/test_input.h). Returns the previous hook; an empty one removes it.
using ModalHook = std::function<void(ModalKind kind, HWND box)>;
ModalHook set_modal_hook(ModalHook hook);

/// The window's client area as it is on the screen now (what the window system
/// shows, not a fresh paint); an empty Image for a dead or hidden window.
Image grab_window(HWND hwnd);

/// Runs window-system events and dispatches queued messages as the program's loop
/// does (accelerators of accel_window/accel first when given) until both are idle.
/// Returns the quit code when the loop would have ended (WM_QUIT is consumed),
/// std::nullopt otherwise.
std::optional<int> run_pending(HWND accel_window = nullptr, HACCEL accel = nullptr);

/// Makes GetSystemMetrics(index) return value while it lives.
class ScopedSystemMetric {
public:
    ScopedSystemMetric(int index, int value);
    ~ScopedSystemMetric();
    ScopedSystemMetric(const ScopedSystemMetric&) = delete;
    ScopedSystemMetric& operator=(const ScopedSystemMetric&) = delete;

private:
    int m_index;
    std::optional<int> m_previous;
};

/// Makes CW_USEDEFAULT give this frame size (and position 0, 0) while it lives; the
/// client width of a top-level window equals its frame width.
class ScopedDefaultWindowSize {
public:
    ScopedDefaultWindowSize(int width, int height);
    ~ScopedDefaultWindowSize();
    ScopedDefaultWindowSize(const ScopedDefaultWindowSize&) = delete;
    ScopedDefaultWindowSize& operator=(const ScopedDefaultWindowSize&) = delete;

private:
    int m_previous_width;
    int m_previous_height;
};

/// While one lives, DrawText draws every text by its general path, which shapes and
/// measures each line whole: the reference its fast path must match pixel for pixel.
class ScopedGeneralTextPath {
public:
    ScopedGeneralTextPath();
    ~ScopedGeneralTextPath();
    ScopedGeneralTextPath(const ScopedGeneralTextPath&) = delete;
    ScopedGeneralTextPath& operator=(const ScopedGeneralTextPath&) = delete;

private:
    bool m_previous;
};

/// While one lives, a paint whose region was all invalidated without erasing starts
/// with that region filled with colour instead of the pixels it held. A real window
/// system does not keep them reliably (an X server that scrolls on its side of the
/// connection can hand back a stale copy), so a procedure that paints without
/// erasing must paint every pixel of the region; this shows where one does not.
class ScopedUnerasedPaintPoison {
public:
    explicit ScopedUnerasedPaintPoison(COLORREF colour);
    ~ScopedUnerasedPaintPoison();
    ScopedUnerasedPaintPoison(const ScopedUnerasedPaintPoison&) = delete;
    ScopedUnerasedPaintPoison& operator=(const ScopedUnerasedPaintPoison&) = delete;

private:
    std::optional<COLORREF> m_previous;
};

} // namespace platform::testing
