// SPDX-License-Identifier: MIT
// Shared state of the Qt implementation: the records behind the handles, the
// process-wide registry of windows, classes, resources and the message queue, and
// the widgets that turn Qt events into messages. Only platform/qt/*.cpp include it.
//
// Invariants:
//  (1) A WindowHandle is never freed before the Application ends; a destroyed
//      window keeps its record with alive false (a tombstone) and null widgets.
//  (2) Widgets are deleted only from the top of the loop (GetMessage, PeekMessage,
//      run_pending) while no procedure runs, never inside their own handlers.
//  (3) Paint, size, create, destroy, close, scroll-bar and dialog-init messages are
//      sent at once from inside the Qt event; key, mouse-button and menu messages
//      are queued.
//  (4) A window's two invalid regions hold only what the program invalidated; what
//      Qt exposes on its own is erased like an erase-invalidation. A region painted
//      without erasing holds its old pixels only as far as the window system keeps
//      them: under X a band just scrolled on the server's side can come back stale,
//      so a procedure that paints without erasing paints every pixel of it.
#pragma once

#include "platform/platform.h"
#include "platform/testing.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPointF>
#include <QPointer>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <array>
#include <bitset>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QEventLoop;
class QMenu;
class QMenuBar;
class QObject;
class QPainter;
class QTimer;
class QWidget;

namespace platform {

enum class WindowKind {
    Normal, // a window of a registered class with its procedure
    ScrollBar, // a "scrollbar" control
    Edit, // an "edit" control
    Dialog, // a dialog run by DialogBox with its dialog procedure
    Box, // a message box, popup menu or file dialog while it runs
};

struct ClassRecord {
    WindowClass wc; // strings point into the members below
    std::string class_name;
    std::string menu_name;
    bool system = false; // "scrollbar" or "edit"
};

struct PaintState {
    QRegion region; // what this paint event repaints
    DeviceContextHandle* dc = nullptr;
    bool begun = false; // BeginPaint was called
};

} // namespace platform

struct platform::WindowHandle {
    bool alive = true;
    WindowKind kind = WindowKind::Normal;
    const ClassRecord* window_class = nullptr;
    DLGPROC dialog_procedure = nullptr;
    QPointer<QWidget> frame; // what moves and shows: the top-level frame, else the widget
    QPointer<QWidget> client; // the client area: painting, input, children
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation order
    int child_id = 0;
    std::uint32_t style = 0;
    std::string name;
    LONG_PTR user_data = 0; // the program's slot, GWLP_USERDATA
    HMENU menu = nullptr;
    QRegion erase_region; // invalid, to be erased at BeginPaint (4)
    QRegion paint_region; // invalid, to be painted without erasing (4)
    QSize last_size { -1, -1 }; // client size last sent in WM_SIZE
    PaintState* paint = nullptr; // non-null inside WM_PAINT
    // Scroll bars: the range and position as the program set them.
    int scroll_min = 0;
    int scroll_max = 100;
    int scroll_pos = 0;
    // Dialogs.
    bool dialog_ended = false;
    LRESULT dialog_result = 0;
    QEventLoop* dialog_loop = nullptr;
    std::vector<std::pair<int, QPointer<QWidget>>> dialog_buttons; // id, button
};

struct platform::MenuHandle {
    struct Item {
        std::string label;
        int command = 0;
        UINT flags = 0; // MF_CHECKED, MF_GRAYED, MF_SEPARATOR
        HMENU submenu = nullptr;
        QPointer<QAction> action; // the Qt action showing it (null for a separator)
    };
    std::vector<Item> items;
    bool is_bar = false;
    HMENU parent = nullptr; // the menu this popup sits in
    QMenu* popup = nullptr; // owned; null for a bar
    HWND owner = nullptr; // the window whose bar the menu is in (set on the root)
};

struct platform::DeviceContextHandle {
    QPainter* painter = nullptr; // null: metrics only
    HWND hwnd = nullptr;
    int bk_mode = OPAQUE;
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF bk_colour = RGB(255, 255, 255);
    // What DrawText's fast path left on the painter, so that it sets each only
    // once per paint; the general path saves and restores around its own changes.
    bool painter_has_font = false;
    bool painter_has_pen = false;
    COLORREF painter_pen = 0;
    bool painter_face_checked = false;
    bool painter_face_matches = false; // the painter's font draws from TextFont::face
};

struct platform::BrushHandle {
    enum class Kind { Solid, System, Null };
    Kind kind = Kind::Solid;
    COLORREF colour = 0; // Solid
    int system_index = 0; // System
    bool owned = false; // made by CreateSolidBrush
    bool alive = true;
};

struct platform::AcceleratorHandle {
    std::vector<Accelerator> entries;
};

struct platform::CursorHandle {
    int id = 0;
};
struct platform::InstanceHandle {
    int unused = 0;
};

namespace platform {

/// Recorder and answer scripts of platform/testing.h.
struct RecorderState {
    std::deque<int> message_box_answers;
    std::deque<std::vector<testing::DialogStep>> dialog_scripts;
    std::deque<int> popup_commands;
    std::vector<testing::ModalCall> calls;
};
struct FileAnswerState {
    std::deque<std::optional<std::string>> answers; // nullopt: cancel
    std::vector<testing::FileDialogRequest> requests;
    std::size_t unexpected = 0;
};

/// The layer's fixed-pitch font with what DrawText needs of it, measured once.
struct TextFont {
    explicit TextFont(const QFont& font);
    /// Fills in fixed_pitch, single_width, glyph and face on the first call: it
    /// shapes text, which costs milliseconds the first time a font is shaped.
    void measure_glyphs();
    QFont font;
    QFontMetrics metrics;
    int ascent = 0;
    int height = 0;
    int leading = 0;
    int advance = 0; // of one character; every column's width when fixed_pitch
    int left_overhang = 0; // how far (>= 0) any glyph reaches left of its origin
    bool glyphs_measured = false;
    bool fixed_pitch = false;
    /// Latin-1 characters that the font shapes alone as one glyph of exactly `advance`
    /// from its primary face, so that a line of them is glyph[c] at i * advance.
    std::bitset<256> single_width;
    std::array<std::uint32_t, 256> glyph {};
    QRawFont face; // the primary face those glyphs come from
};

/// Everything the layer holds for the process; lives as long as the Application.
struct Global {
    InstanceHandle instance;
    std::deque<std::unique_ptr<WindowHandle>> windows; // live and tombstones (1)
    std::vector<QPointer<QWidget>> pending_deletes; // (2)
    std::deque<ClassRecord> classes;
    std::deque<Message> queue;
    unsigned handled_key_state = 0; // KEY_* of the input message the one loop is handling (GetKeyState)
    bool quit_posted = false;
    int quit_code = 0;
    int procedure_depth = 0;
    int modal_depth = 0;
    QEventLoop* waiting_loop = nullptr; // GetMessage's wait
    bool pump_posted = false;
    QObject* pump = nullptr; // receives the wake-up event of posted messages
    std::map<std::pair<HWND, UINT>, QTimer*> timers; // SetTimer's, children of the pump
    QObject* cursor_tracker = nullptr; // follows the pointer for GetCursorPos
    Point cursor_pos;
    HCURSOR cursor = nullptr;
    bool wait_cursor_shown = false;
    // The primary selection where the window system has none (clipboard.cpp): one
    // per process, as the window system's own selection is one per display.
    std::optional<std::string> primary_selection;
    std::unique_ptr<TextFont> text_font; // the fixed-pitch font of every device context, measured
    QString text_buffer; // DrawText's fast path decodes its lines here
    std::vector<std::uint32_t> glyph_buffer; // and a line of single-width characters here
    std::vector<QPointF> glyph_positions; // i * advance, as long as the longest line yet
    QGlyphRun glyph_run; // drawn from those two
    // Resources by lower-case name.
    std::map<std::string, MenuTemplate> menu_resources;
    std::map<std::string, std::unique_ptr<AcceleratorHandle>> accelerators;
    std::map<std::string, DialogTemplate> dialog_resources;
    std::map<std::string, IconHandle*> icons;
    std::deque<std::unique_ptr<MenuHandle>> menus;
    std::deque<std::unique_ptr<BrushHandle>> brushes;
    // Popup tracking: while TrackPopupMenu runs, chosen items are kept here.
    bool tracking_popup = false;
    int popup_choice = 0;
    // Test seams.
    RecorderState* recorder = nullptr;
    FileAnswerState* file_answers = nullptr;
    testing::ModalHook modal_hook;
    std::map<int, int> metric_overrides;
    int default_width = 800;
    int default_height = 600;
    bool default_size_pinned = false;
    bool general_text_only = false; // DrawText takes its general path always
    std::optional<COLORREF> unerased_poison; // fills unerased paint regions first, when set
    std::uint64_t start_ms = 0;
};

/// The layer's state; the Application must exist.
Global& global();
/// True while an Application exists.
bool have_global();

std::string lower(const char* text);
/// Text of our byte strings for Qt: UTF-8, with bytes that start no valid sequence read as Latin-1.
QString text_from_bytes(const char* text, int count);

// Windows (window.cpp).
HWND live(HWND hwnd); // hwnd when alive, else null
HWND new_handle(WindowKind kind);
void retire_handle(HWND hwnd); // tombstone it and schedule its frame for deletion
LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void notify_size(HWND hwnd);
void erase_region(HWND hwnd, QPainter& painter, const QRegion& region);
void flush_pending_deletes();
std::uint32_t message_time();
// Queues an input message with the modifier state and the typed character it carries.
void post_input(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, unsigned key_state, char32_t text);
QWidget* widget_of(HWND hwnd);

/// The KEY_ flags of Qt's modifiers (window.cpp).
unsigned key_state_of(Qt::KeyboardModifiers modifiers);
/// The messages of an "edit" control (edit_control.cpp).
LRESULT edit_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Messages (message_loop.cpp).
bool key_in_accelerators(int virtual_key, unsigned key_state);
void wake_pump();
QObject* make_pump();
int virtual_key_from_qt(int qt_key);
int qt_key_from_virtual(int virtual_key);
/// Runs Qt's deferred deletes, then the layer's own when no procedure runs (2).
void run_deferred_deletes();
/// One message as the program's loop takes it: the accelerators first (when both
/// accel_window and accel are given), else translated and dispatched.
void translate_and_dispatch(HWND accel_window, HACCEL accel, const Message& msg);

// Painting (gdi.cpp).
QColor colour_of(COLORREF colour);
/// The same rectangle as Qt's: left and top inclusive, right and bottom exclusive.
QRect qrect_of(const Rect& rect);
COLORREF resolve_brush(HBRUSH brush, bool* paints);

// Menus (menu.cpp).
QMenuBar* build_menu_bar(HMENU menu, HWND owner);
void delete_menus();

// Resources (resource.cpp).
void delete_icons();

// Modal calls (dialog.cpp).
/// Saves the focus, raises the modal depth, and undoes both when it ends.
class ModalScope {
public:
    explicit ModalScope(HWND owner);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_window_focus;
};
/// Calls the modal hook once the running box is up.
void schedule_modal_hook(testing::ModalKind kind, HWND box);
/// The handle of a Qt box (message box, file dialog, popup menu) while its own loop
/// runs: the modal hook reaches the box through it, and it is a tombstone with null
/// widgets once the scope ends (1), before the box itself goes.
class BoxScope {
public:
    BoxScope(QWidget* box, testing::ModalKind kind, const std::string& name = {});
    ~BoxScope();
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;

private:
    HWND m_handle;
};

} // namespace platform
