// SPDX-License-Identifier: MIT
// The Qt widgets behind windows: the client area of every window, the frame of a
// top-level window, the scroll-bar control and the dialog box, with the helpers
// that other parts of the implementation call on them.
#pragma once

#include "platform/qt/platform_internal.h"

#include <QDialog>
#include <QIcon>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

namespace platform {

/// The client area of a window: paints through WM_PAINT and turns input into
/// queued messages (3).
class ClientWidget : public QWidget {
public:
    ClientWidget(HWND handle, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HWND m_handle;
};

/// The frame of a top-level window: menu bar and client; closing sends WM_CLOSE.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(HWND handle);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HWND m_handle;
    bool m_forwarding = false; // a key event is being handed to the client
};

/// A "scrollbar" control: every user action becomes a scroll message to the
/// parent, and the thumb moves only through SetScrollPos.
class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(HWND handle, Qt::Orientation orientation, QWidget* parent);
    /// Shows the handle's range and position.
    void apply_range();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void on_action(int action);
    void send(int code, int position);

    HWND m_handle;
    bool m_pressed = false; // a mouse action is in progress
    Qt::MouseButton m_button = Qt::NoButton; // the button that started it
    bool m_thumb_released = false; // SB_THUMBPOSITION already sent for this release
};

class EditMargin;

/// An "edit" control (platform/edit.h): Qt's plain-text editor with line marks, a
/// margin, and its changes and scrolling told to the parent.
class EditWidget : public QPlainTextEdit {
public:
    EditWidget(HWND handle, QWidget* parent);
    /// The control's messages (EM_*, WM_SETTEXT, ...).
    LRESULT message(UINT message, WPARAM wparam, LPARAM lparam);
    void paint_margin(const QRect& area);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void on_change(int position, int removed, int added);
    void notify(int code);
    bool replace_lines(std::int64_t first, std::int64_t removed, const std::string& lines);
    void set_window(const EditWindow& window, const std::string& lines);
    void update_whole_bar();
    void place_whole_bar();
    std::int64_t whole_top() const;
    int margin_width() const;

    HWND m_handle;
    EditMargin* m_margin;
    std::vector<EditMarkStyle> m_styles; // [0] the default
    std::vector<std::uint8_t> m_marks; // one per block
    int m_blocks = 1; // the document's blocks after the last change seen
    bool m_programs_change = false; // the text changes as the program asked: no EN_CHANGE
    int m_cursor_line = 0; // the cursor's line last told (EN_SELCHANGE)
    EditChange m_change;
    // A window of a longer text (EM_SETWINDOW): the whole text's lines before it and
    // after it, and the scroll bar over the whole text that stands for Qt's own.
    bool m_windowed = false;
    std::int64_t m_first = 0;
    std::int64_t m_after = 0;
    std::int64_t m_pending_top = -1; // the whole text's bar dragged beyond the window: its top line
    QScrollBar* m_whole_bar = nullptr;
    std::int64_t m_change_end = -1; // where the cursor stands after the last change, until it moves (EN_CARETMOVE)
};

/// The widget of a dialog run by DialogBox.
class DialogWidget : public QDialog {
public:
    DialogWidget(HWND handle, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HWND m_handle;
};

void register_system_classes();
QIcon icon_of(HICON icon);
/// After a dialog's procedure returned: ends its loop when EndDialog was called.
void dialog_check_end(HWND dialog);
void dialog_quit_loop(HWND dialog);

} // namespace platform
