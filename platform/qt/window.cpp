// SPDX-License-Identifier: MIT
// Windows on Qt widgets: the class registry, creation and destruction, geometry,
// the two invalid regions with painting and scrolling, and the widgets that turn
// Qt's paint, size, key, mouse and close events into messages.
#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

namespace platform {

// ---------------------------------------------------------------------------
// Handles.

HWND live(HWND hwnd)
{
    // A retired handle keeps its record with the flag cleared, so a stale handle can still be
    // asked here. The global record owns the handles and is therefore checked before the flag is
    // read.
    if (!hwnd || !have_global() || !hwnd->alive)
        return nullptr;
    return hwnd;
}

HWND new_handle(WindowKind kind)
{
    auto& g = global();
    // The record is held by pointer, so the handle stays at its address when the list grows.
    g.windows.push_back(std::make_unique<WindowHandle>());
    HWND h = g.windows.back().get();
    h->kind = kind;
    return h;
}

// Kills the whole subtree: the widgets of child windows go with their parent's widget, so their
// handles must stop being live at the same moment.
static void mark_dead(HWND hwnd)
{
    hwnd->alive = false;
    for (HWND child : hwnd->children)
        mark_dead(child);
}

// The handles die at once, but the widget is just hidden and put on the pending list, since the
// call may come from inside one of that widget's own event functions. flush_pending_deletes
// deletes it later. Children need no entry of their own, because Qt deletes child widgets with
// their parent.
void retire_handle(HWND hwnd)
{
    if (!hwnd)
        return;
    auto& g = global();
    mark_dead(hwnd);
    if (hwnd->parent) {
        auto& siblings = hwnd->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    if (hwnd->frame) {
        hwnd->frame->hide();
        g.pending_deletes.push_back(hwnd->frame);
    }
}

void flush_pending_deletes()
{
    auto& g = global();
    // While a procedure or modal loop runs, a pending widget may still be on the call stack, so
    // nothing is deleted yet.
    if (g.procedure_depth > 0 || g.modal_depth > 0)
        return;
    // The list is moved out first, so that a deletion which retires more handles does not change
    // the list being walked.
    auto pending = std::move(g.pending_deletes);
    g.pending_deletes.clear();
    for (auto& widget : pending)
        delete widget.data();
}

QWidget* widget_of(HWND hwnd)
{
    return live(hwnd) ? hwnd->client.data() : nullptr;
}

std::uint32_t message_time()
{
    auto now
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
    // Milliseconds since the start, cut to 32 bits: the value wraps to 0 after 4294967296 ms,
    // about 49.7 days, so compare times by unsigned difference.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) - global().start_ms);
}

LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A dead or null handle gets no call and the answer 0, so callers may send without asking
    // first.
    if (!live(hwnd))
        return 0;
    auto& g = global();
    // The count holds back flush_pending_deletes, so a widget whose window is destroyed by its own
    // procedure outlives the call.
    ++g.procedure_depth;
    LRESULT result = 0;
    switch (hwnd->kind) {
    case WindowKind::Normal: result = hwnd->window_class->wc.procedure(hwnd, message, wparam, lparam); break;
    case WindowKind::Dialog:
        result = hwnd->dialog_procedure(hwnd, message, wparam, lparam);
        // The dialog's default handling: closing the frame asks the procedure to cancel.
        if (!result && message == WM_CLOSE && live(hwnd))
            result = hwnd->dialog_procedure(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
    case WindowKind::Edit: result = edit_message(hwnd, message, wparam, lparam); break;
    case WindowKind::ScrollBar:
    case WindowKind::Box: result = DefWindowProc(hwnd, message, wparam, lparam); break;
    }
    --g.procedure_depth;
    // The procedure may have destroyed the window, but its record can still be read. The check
    // comes after the count has gone down again.
    if (hwnd->kind == WindowKind::Dialog)
        dialog_check_end(hwnd);
    return result;
}

// ---------------------------------------------------------------------------
// Painting and sizes.

void erase_region(HWND hwnd, QPainter& painter, const QRegion& region)
{
    // A window without a class has no background brush to erase with.
    if (!hwnd->window_class)
        return;
    bool paints = false;
    COLORREF colour = resolve_brush(hwnd->window_class->wc.background, &paints);
    if (!paints)
        return;
    QColor c = colour_of(colour);
    for (const QRect& r : region)
        painter.fillRect(r, c);
}

void notify_size(HWND hwnd)
{
    if (!live(hwnd) || !hwnd->client || hwnd->kind != WindowKind::Normal)
        return;
    QSize size = hwnd->client->size();
    // Sizes are reported from Qt's resize event and again after creation, showing and moving;
    // comparing with the last one reported keeps WM_SIZE from being sent twice for the same size.
    if (size == hwnd->last_size)
        return;
    QSize old = hwnd->last_size;
    // Stored before the message goes out, so a handler that resizes the window again is compared
    // with the current size.
    hwnd->last_size = size;
    UINT style = hwnd->window_class->wc.style;
    // A style bit asks for a full repaint when its dimension changes. Going from 300 by 200 to 300
    // by 250 with CS_HREDRAW alone invalidates nothing here, yet WM_SIZE is still sent.
    bool redraw = ((style & CS_HREDRAW) && old.width() != size.width())
        || ((style & CS_VREDRAW) && old.height() != size.height());
    if (redraw && old.isValid())
        InvalidateRect(hwnd, nullptr, true);
    send_message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
}

unsigned key_state_of(Qt::KeyboardModifiers modifiers)
{
    unsigned state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= KEY_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= KEY_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= KEY_ALT;
    return state;
}

ClientWidget::ClientWidget(HWND handle, QWidget* parent)
    : QWidget(parent)
    , m_handle(handle)
{
    // Without it QWidget::scroll repaints everything and unerased repaints show the
    // parent's background; with it Qt keeps what nobody repaints, as far as the
    // window system does (4).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Child windows stay out of the keyboard focus; CreateWindow gives a top-level client a focus
    // policy that accepts it.
    setFocusPolicy(Qt::NoFocus);
}

bool ClientWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        int vk = virtual_key_from_qt(key->key());
        // Accepting the override makes Qt deliver the key as an ordinary press rather than trigger
        // a shortcut, so it reaches the queue, where the accelerator table can act on it.
        if (vk && key_in_accelerators(vk, key_state_of(key->modifiers()))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ClientWidget::paintEvent(QPaintEvent* event)
{
    HWND h = live(m_handle);
    if (!h)
        return;
    QPainter painter(this);
    DeviceContextHandle dc;
    dc.painter = &painter;
    dc.hwnd = h;
    // The context and the paint state live on this stack frame and are good only until this
    // function returns.
    PaintState state;
    state.region = event->region();
    state.dc = &dc;
    h->paint = &state;
    send_message(h, WM_PAINT, 0, 0);
    // The procedure may have destroyed the window. Its widget is still there, because deletion
    // waits until no procedure runs.
    if (live(h)) {
        // A procedure that did not paint gets the default handling: the region erased.
        if (!state.begun)
            erase_region(h, painter, state.region);
        // Just the part that Qt asked for now becomes valid. What was invalidated elsewhere stays
        // recorded for a later paint.
        h->erase_region -= state.region;
        h->paint_region -= state.region;
        h->paint = nullptr;
    }
}

void ClientWidget::resizeEvent(QResizeEvent*)
{
    notify_size(m_handle);
}

void ClientWidget::keyPressEvent(QKeyEvent* event)
{
    int vk = virtual_key_from_qt(event->key());
    if (!vk) {
        // An ignored key travels on to the parent widget, so Qt can still handle keys that have no
        // virtual code here.
        event->ignore();
        return;
    }
    unsigned state = key_state_of(event->modifiers());
    bool alt = state & KEY_ALT;
    // Keys with Alt, and F10 even without it, go out as system keys, which a procedure can tell
    // from ordinary typing.
    UINT message = (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    // The low bits hold a repeat count of 1, bit 29 says that Alt is down, bit 30 that the key was
    // down already. An auto-repeated Alt key thus gives 0x60000001.
    LPARAM lparam = 1;
    if (alt)
        lparam |= LPARAM(1) << 29;
    if (event->isAutoRepeat())
        lparam |= LPARAM(1) << 30;
    char32_t text = 0;
    QString s = event->text();
    // Keys with Control or Alt carry no text, nor do keys whose text is a control character: Enter
    // arrives with its virtual key and a text of 0.
    if (!s.isEmpty() && !(state & (KEY_CONTROL | KEY_ALT)) && s.at(0).isPrint())
        text = s.toUcs4().value(0);
    post_input(m_handle, message, static_cast<WPARAM>(vk), lparam, state, text);
    event->accept();
}

void ClientWidget::keyReleaseEvent(QKeyEvent* event)
{
    int vk = virtual_key_from_qt(event->key());
    // While a key is held Qt sends a release before each repeated press. Those are dropped, so
    // WM_KEYUP means that the key was really let go.
    if (!vk || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    unsigned state = key_state_of(event->modifiers());
    UINT message = (state & KEY_ALT) ? WM_SYSKEYUP : WM_KEYUP;
    // A release always reports the key as previously down (bit 30) and now going up (bit 31):
    // 0xC0000001.
    LPARAM lparam = 1 | (LPARAM(1) << 30) | (LPARAM(1) << 31);
    post_input(m_handle, message, static_cast<WPARAM>(vk), lparam, state, 0);
    event->accept();
}

// The MK_ flags of the Shift and Control keys, which mouse and wheel messages carry.
static WPARAM modifier_keys(Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

static WPARAM mouse_wparam(QMouseEvent* event)
{
    // Qt's buttons() describes the state after the event: a left press includes MK_LBUTTON, the
    // matching release does not.
    WPARAM wp = modifier_keys(event->modifiers());
    if (event->buttons() & Qt::LeftButton)
        wp |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        wp |= MK_RBUTTON;
    return wp;
}

static void post_mouse(HWND hwnd, QMouseEvent* event, bool down)
{
    UINT message = 0;
    if (event->button() == Qt::LeftButton)
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (event->button() == Qt::RightButton)
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    // Other buttons, such as the middle one, post nothing.
    if (!message)
        return;
    QPoint p = event->position().toPoint();
    post_input(hwnd, message, mouse_wparam(event), MAKELPARAM(p.x(), p.y()), key_state_of(event->modifiers()), 0);
}

void ClientWidget::mousePressEvent(QMouseEvent* event)
{
    post_mouse(m_handle, event, true);
    event->accept();
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Classes here take no double clicks: the second click is another press.
    post_mouse(m_handle, event, true);
    event->accept();
}

void ClientWidget::wheelEvent(QWheelEvent* event)
{
    int delta = event->angleDelta().y();
    // A purely horizontal turn has no vertical delta and is left to the parent widget.
    if (!delta) {
        event->ignore();
        return;
    }
    WPARAM keys = modifier_keys(event->modifiers());
    // The wheel message carries screen coordinates, unlike the button and move messages, whose
    // points are relative to the client.
    QPoint global = event->globalPosition().toPoint();
    // The key flags go into the low word and the signed delta into the high word; a usual notch is
    // 120, positive when turned away from the user.
    post_input(m_handle, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta), MAKELPARAM(global.x(), global.y()),
        key_state_of(event->modifiers()), 0);
    event->accept();
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Without mouse tracking Qt sends moves only while a button is held, to the
    // widget that took the press: what WM_MOUSEMOVE promises.
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        event->ignore();
        return;
    }
    QPoint p = event->position().toPoint();
    post_input(
        m_handle, WM_MOUSEMOVE, mouse_wparam(event), MAKELPARAM(p.x(), p.y()), key_state_of(event->modifiers()), 0);
    event->accept();
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    post_mouse(m_handle, event, false);
    event->accept();
}

FrameWidget::FrameWidget(HWND handle)
    : m_handle(handle)
{
}

bool FrameWidget::event(QEvent* event)
{
    // With no focus widget Qt gives keys to the frame: they belong to the client.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys the client ignores come back here through Qt's propagation: only once.
        if (HWND h = live(m_handle); h && h->client && !m_forwarding) {
            // Without the flag a key ignored by the client would bounce between the frame and the
            // client without end.
            m_forwarding = true;
            bool handled = QCoreApplication::sendEvent(h->client, event);
            m_forwarding = false;
            // Returns even when the client ignored the key: Qt's propagation has by then already
            // offered it to the frame, which took the path to QMainWindow below.
            return handled;
        }
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    // Only the program decides: WM_CLOSE's default handling destroys the window.
    event->ignore();
    send_message(m_handle, WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------
// Classes.

static ClassRecord* find_class(const char* name)
{
    if (!name)
        return nullptr;
    std::string key = lower(name);
    for (auto& c : global().classes) {
        if (lower(c.class_name.c_str()) == key)
            return &c;
    }
    return nullptr;
}

bool RegisterClass(const WindowClass& wc)
{
    // Refuses a class without a name or procedure, and a name already taken in whatever case,
    // system classes included.
    if (!wc.class_name || !*wc.class_name || !wc.procedure || find_class(wc.class_name))
        return false;
    // The record's wc points into the record's own strings, and window handles keep a pointer to
    // the record, so records must not move once they are added.
    auto& record = global().classes.emplace_back();
    record.wc = wc;
    record.class_name = wc.class_name;
    record.menu_name = wc.menu_name ? wc.menu_name : "";
    record.wc.class_name = record.class_name.c_str();
    // Null stays null here, because CreateWindow takes a menu name that is set as the order to
    // load a menu.
    record.wc.menu_name = wc.menu_name ? record.menu_name.c_str() : nullptr;
    return true;
}

// CreateWindow tells these two from program classes by the system flag and picks the window kind
// from the name. send_message then goes by that kind, so the procedure set here is not what it
// calls for them.
void register_system_classes()
{
    auto& record = global().classes.emplace_back();
    record.class_name = "scrollbar";
    record.wc.class_name = record.class_name.c_str();
    record.wc.procedure = DefWindowProc;
    record.system = true;
    auto& edit = global().classes.emplace_back();
    edit.class_name = "edit";
    edit.wc.class_name = edit.class_name.c_str();
    edit.wc.procedure = DefWindowProc;
    edit.system = true;
}

// ---------------------------------------------------------------------------
// Creation and destruction.

HWND CreateWindow(const char* class_name, const char* window_name, std::uint32_t style, int x, int y, int width,
    int height, HWND parent, int child_id, HINSTANCE instance, void* create_params)
{
    // The order matters to procedures: the handle and its widgets exist first, then come
    // WM_CREATE, the first WM_SIZE and at last the showing. The result is null for an unknown
    // class, a child without a live parent, a refused WM_CREATE, or a window destroyed on the way.
    ClassRecord* wclass = find_class(class_name);
    if (!wclass)
        return nullptr;
    bool child = style & WS_CHILD;
    if (child && !live(parent))
        return nullptr;
    // From here on a null parent means a top-level window, even if the caller named one.
    if (!child)
        parent = nullptr;
    auto& g = global();
    bool edit = wclass->system && wclass->class_name == "edit";
    HWND h = new_handle(edit ? WindowKind::Edit : wclass->system ? WindowKind::ScrollBar : WindowKind::Normal);
    h->window_class = wclass;
    h->parent = parent;
    h->child_id = child_id;
    h->style = style;
    h->name = window_name ? window_name : "";

    // The system controls leave early: they get neither WM_CREATE nor WM_SIZE. Frame and client
    // are the same widget for them.
    if (edit) {
        auto* widget = new EditWidget(h, parent ? parent->client.data() : nullptr);
        h->frame = widget;
        h->client = widget;
        if (parent)
            parent->children.push_back(h);
        widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
        widget->setReadOnly(style & ES_READONLY);
        if (style & WS_VISIBLE)
            widget->show();
        return h;
    }
    if (wclass->system) {
        auto* bar = new ScrollBarWidget(
            h, (style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent ? parent->client.data() : nullptr);
        h->frame = bar;
        h->client = bar;
        if (parent)
            parent->children.push_back(h);
        bar->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
        // Replaces QScrollBar's own default range with the one in the handle.
        bar->apply_range();
        if (style & WS_VISIBLE)
            bar->show();
        return h;
    }

    QWidget* frame = nullptr;
    ClientWidget* client = nullptr;
    if (child) {
        client = new ClientWidget(h, parent->client);
        // A child window has no separate frame, so code that moves or hides the frame acts on the
        // client itself.
        frame = client;
        parent->children.push_back(h);
        client->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    } else {
        auto* main = new FrameWidget(h);
        client = new ClientWidget(h, main);
        // The client of a top-level window holds the keyboard focus.
        client->setFocusPolicy(Qt::StrongFocus);
        main->setCentralWidget(client);
        frame = main;
        if (wclass->wc.menu_name) {
            h->menu = LoadMenu(instance, wclass->wc.menu_name);
            if (h->menu)
                main->setMenuBar(build_menu_bar(h->menu, h));
        }
        if (wclass->wc.icon)
            main->setWindowIcon(icon_of(wclass->wc.icon));
        main->setWindowTitle(text_from_bytes(h->name.c_str(), -1));
        // The size is that of the frame widget with its menu bar inside, so the client comes out
        // lower than asked when there is a menu. At least 1 by 1 is used.
        int w = width == CW_USEDEFAULT ? g.default_width : width;
        int hgt = height == CW_USEDEFAULT ? g.default_height : height;
        main->resize(std::max(w, 1), std::max(hgt, 1));
        // A position counts only when both coordinates are given; with one of them left to the
        // default, the window system places the window unless the size is pinned.
        if (x != CW_USEDEFAULT && y != CW_USEDEFAULT)
            main->move(x, y);
        else if (g.default_size_pinned)
            main->move(0, 0);
        // The layout runs only when shown: run it now so that WM_CREATE sees the client size.
        main->layout()->activate();
        client->setFocus(Qt::OtherFocusReason);
    }
    h->frame = frame;
    h->client = client;

    // Lives on this stack and is therefore good only while WM_CREATE runs. Position and size are
    // passed as asked, so they may still be CW_USEDEFAULT.
    CreateStruct cs;
    cs.create_params = create_params;
    cs.instance = instance;
    cs.menu = h->menu;
    cs.parent = parent;
    cs.child_id = child_id;
    cs.x = x;
    cs.y = y;
    cs.width = width;
    cs.height = height;
    cs.style = style;
    cs.window_name = h->name.c_str();
    cs.class_name = wclass->class_name.c_str();
    // An answer of -1 refuses the window. If the procedure has already destroyed it, DestroyWindow
    // finds a dead handle and does nothing.
    if (send_message(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!live(h))
        return nullptr;
    // Qt sends no resize to hidden widgets: the first WM_SIZE comes from here.
    notify_size(h);
    // The WM_SIZE handler may have destroyed the window too, so it is asked again before it is
    // shown.
    if (live(h) && (style & WS_VISIBLE)) {
        frame->show();
        if (!child) {
            frame->activateWindow();
            client->setFocus(Qt::OtherFocusReason);
        }
    }
    return live(h);
}

static void send_destroy(HWND hwnd)
{
    if (!live(hwnd))
        return;
    // WM_DESTROY goes to the parent before its children, so a procedure can still use its child
    // windows. Edit and scroll-bar controls are passed over.
    if (hwnd->kind == WindowKind::Normal || hwnd->kind == WindowKind::Dialog)
        send_message(hwnd, WM_DESTROY, 0, 0);
    // Copied, because a procedure may destroy a child, which removes it from the list being
    // walked.
    auto children = hwnd->children;
    for (HWND child : children)
        send_destroy(child);
}

bool DestroyWindow(HWND hwnd)
{
    if (!live(hwnd))
        return false;
    // The messages go out while the handles are still live; retire_handle below ends that.
    send_destroy(hwnd);
    if (hwnd->kind == WindowKind::Dialog) {
        // A dialog destroyed directly must also leave its modal loop, or the call that runs it
        // would not return.
        hwnd->dialog_ended = true;
        if (hwnd->dialog_loop)
            dialog_quit_loop(hwnd);
    }
    retire_handle(hwnd);
    return true;
}

bool IsWindow(HWND hwnd)
{
    return live(hwnd) != nullptr;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!live(hwnd))
        return 0;
    switch (message) {
    case WM_PAINT: {
        PaintStruct ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // The message climbs through send_message, so a parent that does not handle it either hands it
    // further up, until a window without a live parent ends the climb with 0.
    case WM_MOUSEWHEEL:
        // Unhandled, the wheel goes to the parent.
        if (live(hwnd->parent))
            return send_message(hwnd->parent, message, wparam, lparam);
        return 0;
    default: return 0;
    }
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return send_message(hwnd, message, wparam, lparam);
}

bool ShowWindow(HWND hwnd, int command)
{
    if (!live(hwnd) || !hwnd->frame)
        return false;
    // The result tells whether the window was visible before, not whether the call worked; false
    // also stands for a dead handle.
    bool was_visible = hwnd->frame->isVisible();
    if (command == SW_HIDE) {
        hwnd->frame->hide();
    } else if (command == SW_MAXIMIZE && !hwnd->parent) {
        // Child windows cannot be maximized here: for them the command is a plain show.
        hwnd->frame->showMaximized();
        notify_size(hwnd);
    } else {
        hwnd->frame->show();
        notify_size(hwnd);
    }
    return was_visible;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
    if (!live(hwnd) || !hwnd->frame)
        return false;
    hwnd->frame->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    // Lays out the frame now, so that the client has its new size when notify_size reads it.
    if (!hwnd->parent && hwnd->frame->layout())
        hwnd->frame->layout()->activate();
    notify_size(hwnd);
    // The WM_SIZE handler may have destroyed the window. Normal windows record the invalid area
    // for WM_PAINT, while controls are repainted by Qt alone.
    if (repaint && live(hwnd)) {
        if (hwnd->kind == WindowKind::Normal)
            InvalidateRect(hwnd, nullptr, true);
        else
            hwnd->client->update();
    }
    return true;
}

bool GetClientRect(HWND hwnd, Rect* rect)
{
    if (!live(hwnd) || !hwnd->client || !rect)
        return false;
    *rect = Rect { 0, 0, hwnd->client->width(), hwnd->client->height() };
    return true;
}

bool GetWindowRect(HWND hwnd, Rect* rect)
{
    if (!live(hwnd) || !hwnd->frame || !rect)
        return false;
    QWidget* f = hwnd->frame;
    // For a top-level window pos() includes the window system's decoration; a child's position is
    // relative to its parent and has to be mapped to the screen.
    QPoint origin = f->isWindow() ? f->pos() : f->mapToGlobal(QPoint(0, 0));
    *rect = Rect { origin.x(), origin.y(), origin.x() + f->width(), origin.y() + f->height() };
    return true;
}

bool GetWindowPlacement(HWND hwnd, WindowPlacement* placement)
{
    if (!live(hwnd) || !hwnd->frame || hwnd->parent || !placement)
        return false;
    QWidget* frame = hwnd->frame;
    placement->maximized = frame->isMaximized();
    QRect normal = frame->normalGeometry();
    if ((frame->isMaximized() || frame->isMinimized()) && normal.isValid()) {
        // Qt's normal geometry is the client's; GetWindowRect's origin is the frame's.
        QPoint margin = frame->pos() - frame->geometry().topLeft();
        // With the frame at 100, 100 and its contents at 104, 130 the margin is -4, -30, so a
        // normal geometry starting at 204, 230 is reported from 200, 200.
        QPoint origin = normal.topLeft() + margin;
        placement->normal = Rect { origin.x(), origin.y(), origin.x() + normal.width(), origin.y() + normal.height() };
        return true;
    }
    // Neither maximized nor minimized, the window's present rectangle is the normal one.
    return GetWindowRect(hwnd, &placement->normal);
}

bool ClientToScreen(HWND hwnd, Point* point)
{
    if (!live(hwnd) || !hwnd->client || !point)
        return false;
    QPoint p = hwnd->client->mapToGlobal(QPoint(point->x, point->y));
    *point = Point { p.x(), p.y() };
    return true;
}

bool ScreenToClient(HWND hwnd, Point* point)
{
    if (!live(hwnd) || !hwnd->client || !point)
        return false;
    QPoint p = hwnd->client->mapFromGlobal(QPoint(point->x, point->y));
    *point = Point { p.x(), p.y() };
    return true;
}

HWND ChildWindowFromPoint(HWND parent, Point point)
{
    if (!live(parent) || !parent->client)
        return nullptr;
    QPoint p(point.x, point.y);
    // Outside the client the answer is null; inside it, but over no child, it is the parent
    // itself. Only direct children are looked at.
    if (!parent->client->rect().contains(p))
        return nullptr;
    // Later children lie above earlier ones.
    for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
        HWND child = *it;
        if (live(child) && child->frame && child->frame->geometry().contains(p))
            return child;
    }
    return parent;
}

HWND GetParent(HWND hwnd)
{
    return live(hwnd) ? live(hwnd->parent) : nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    return live(hwnd) ? hwnd->child_id : 0;
}

bool SetWindowText(HWND hwnd, const char* text)
{
    if (!live(hwnd))
        return false;
    // Child windows keep the text as well, though just a top-level frame has a title bar to show
    // it.
    hwnd->name = text ? text : "";
    if (hwnd->frame && hwnd->frame->isWindow())
        hwnd->frame->setWindowTitle(text_from_bytes(hwnd->name.c_str(), -1));
    return true;
}

std::string GetWindowText(HWND hwnd)
{
    return live(hwnd) ? hwnd->name : std::string();
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    if (!live(hwnd) || index != GWLP_USERDATA)
        return 0;
    // Returns the value that was there before; 0 can therefore mean an earlier 0 as well as a dead
    // handle or another index.
    return std::exchange(hwnd->user_data, value);
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    if (!live(hwnd) || index != GWLP_USERDATA)
        return 0;
    return hwnd->user_data;
}

// ---------------------------------------------------------------------------
// Invalid regions and scrolling.

static QRect client_rect(HWND hwnd)
{
    return hwnd->client ? hwnd->client->rect() : QRect();
}

bool InvalidateRect(HWND hwnd, const Rect* rect, bool erase)
{
    if (!live(hwnd) || !hwnd->client)
        return false;
    QRect r = rect ? qrect_of(*rect).intersected(client_rect(hwnd)) : client_rect(hwnd);
    // Nothing of the rectangle lies in the client, so there is nothing to repaint, which is no
    // failure.
    if (r.isEmpty())
        return true;
    // Two regions are kept, because a repaint may be wanted without erasing the background first.
    // An area invalidated both ways is in both.
    if (erase)
        hwnd->erase_region += r;
    else
        hwnd->paint_region += r;
    // This merely schedules the paint; UpdateWindow brings it forward.
    hwnd->client->update(r);
    return true;
}

bool UpdateWindow(HWND hwnd)
{
    if (!live(hwnd) || !hwnd->client)
        return false;
    if (hwnd->erase_region.isEmpty() && hwnd->paint_region.isEmpty())
        return true;
    // Delivers the pending repaint of the whole top-level window at once, so other windows inside
    // it that wait for a paint get theirs too.
    QCoreApplication::sendPostedEvents(hwnd->client->window(), QEvent::UpdateRequest);
    return true;
}

static QRegion scrolled(const QRegion& region, const QRect& clip, int dx, int dy)
{
    // What lies outside the clip stays put; what lies inside moves and is cut to the clip again.
    // With a clip of rows 0 to 99 and dy at -10, a strip of rows 20 to 29 moves to 10 to 19, and
    // one of rows 0 to 4 vanishes.
    QRegion inside = region.intersected(clip);
    return region.subtracted(QRegion(clip)).united(inside.translated(dx, dy).intersected(clip));
}

bool ScrollWindow(HWND hwnd, int dx, int dy, const Rect* scroll_rect, const Rect* clip_rect)
{
    if (!live(hwnd) || !hwnd->client)
        return false;
    QRect area = scroll_rect ? qrect_of(*scroll_rect).intersected(client_rect(hwnd)) : client_rect(hwnd);
    // The clip narrows the area that moves, so pixels outside it neither leave nor arrive.
    if (clip_rect)
        area = area.intersected(qrect_of(*clip_rect));
    if (area.isEmpty() || (dx == 0 && dy == 0))
        return true;
    // Areas still waiting for a paint move along with the pixels, or the stale pixels would end up
    // outside the recorded region.
    hwnd->erase_region = scrolled(hwnd->erase_region, area, dx, dy);
    hwnd->paint_region = scrolled(hwnd->paint_region, area, dx, dy);
    // The strip left behind needs erasing and painting: in a client 100 rows high, dy at -10
    // uncovers rows 90 to 99.
    hwnd->erase_region += QRegion(area).subtracted(QRegion(area.translated(dx, dy)));
    // Given a rectangle, Qt moves pixels but leaves child widgets where they are, and it schedules
    // the repaint of the uncovered strip.
    hwnd->client->scroll(dx, dy, area);
    return true;
}

// ---------------------------------------------------------------------------
// Screens. A monitor handle is the QScreen itself, looked up among the screens
// that exist before every use, so a handle of a screen that is gone is harmless.

static QScreen* screen_of(HMONITOR monitor)
{
    auto* wanted = reinterpret_cast<QScreen*>(monitor);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The pointer is compared as an address and not followed until it is found among the present
    // screens.
    return wanted && screens.contains(wanted) ? wanted : nullptr;
}

static Rect rect_of(const QRect& r)
{
    // QRect::right() is the last column inside, one less than the exclusive edge used here: a
    // screen at 0 with a width of 1920 gives 1920, not 1919.
    return Rect { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

// How far apart two rectangles are, squared: 0 when they touch or overlap.
static std::int64_t squared_gap(const QRect& a, const QRect& b)
{
    // The space between two spans with exclusive ends: 0 to 100 and 130 to 200 are 30 apart,
    // whichever comes first. With no vertical gap the result is 900. 64 bits hold the squares of
    // large coordinates.
    auto gap
        = [](std::int64_t first_start, std::int64_t first_end, std::int64_t second_start, std::int64_t second_end) {
              return std::max<std::int64_t>({ 0, second_start - first_end, first_start - second_end });
          };
    std::int64_t across
        = gap(a.left(), std::int64_t(a.left()) + a.width(), b.left(), std::int64_t(b.left()) + b.width());
    std::int64_t down = gap(a.top(), std::int64_t(a.top()) + a.height(), b.top(), std::int64_t(b.top()) + b.height());
    return across * across + down * down;
}

HMONITOR MonitorFromRect(const Rect* rect, std::uint32_t flags)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!rect)
        return reinterpret_cast<HMONITOR>(primary);
    // Negative sizes become 0, and an empty rectangle overlaps no screen, so the flags decide for
    // it.
    QRect wanted(rect->left, rect->top, std::max(rect->width(), 0), std::max(rect->height(), 0));
    QScreen* best = nullptr;
    std::int64_t best_area = 0;
    QScreen* nearest = nullptr;
    std::int64_t nearest_gap = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect shared = screen->geometry().intersected(wanted);
        std::int64_t area = shared.isEmpty() ? 0 : std::int64_t(shared.width()) * shared.height();
        // The screen with the largest shared area wins, the earlier one on a tie. A window from
        // 1900 to 2000 across two screens 1920 wide shares 20 columns with the first and 80 with
        // the second, and so belongs to the second.
        if (area > best_area) {
            best = screen;
            best_area = area;
        }
        std::int64_t gap = squared_gap(screen->geometry(), wanted);
        if (!nearest || gap < nearest_gap) {
            nearest = screen;
            nearest_gap = gap;
        }
    }
    // The flags matter only when no screen overlaps the rectangle.
    if (best)
        return reinterpret_cast<HMONITOR>(best);
    switch (flags) {
    case MONITOR_DEFAULTTOPRIMARY: return reinterpret_cast<HMONITOR>(primary);
    case MONITOR_DEFAULTTONEAREST: return reinterpret_cast<HMONITOR>(nearest);
    default: return nullptr;
    }
}

bool GetMonitorInfo(HMONITOR monitor, MonitorInfo* info)
{
    QScreen* screen = screen_of(monitor);
    if (!screen || !info)
        return false;
    info->monitor = rect_of(screen->geometry());
    info->work = rect_of(screen->availableGeometry());
    info->primary = screen == QGuiApplication::primaryScreen();
    return true;
}

// ---------------------------------------------------------------------------
// System metrics and pointer.

int GetSystemMetrics(int index)
{
    auto& g = global();
    // A test's override comes before what Qt reports, even for an index that would otherwise give
    // 0.
    if (auto it = g.metric_overrides.find(index); it != g.metric_overrides.end())
        return it->second;
    switch (index) {
    case SM_CXSCREEN:
        return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 0;
    case SM_CYSCREEN:
        return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    default: return 0;
    }
}

bool GetCursorPos(Point* point)
{
    if (!point)
        return false;
    // The offscreen platform has no pointer of its own: the last mouse event tells.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        *point = global().cursor_pos;
        return true;
    }
    QPoint p = QCursor::pos();
    *point = Point { p.x(), p.y() };
    return true;
}

bool SetCursorPos(int x, int y)
{
    // Kept besides moving Qt's pointer, because GetCursorPos reads this copy on the offscreen
    // platform.
    global().cursor_pos = Point { x, y };
    QCursor::setPos(x, y);
    return true;
}

// Cursors are told apart by address, so there is one static object for each, and no caller has to
// free it.
static CursorHandle arrow_cursor { IDC_ARROW };
static CursorHandle wait_cursor { IDC_WAIT };

HCURSOR LoadCursor(HINSTANCE, int cursor_id)
{
    switch (cursor_id) {
    case IDC_ARROW: return &arrow_cursor;
    case IDC_WAIT: return &wait_cursor;
    default: return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& g = global();
    HCURSOR previous = g.cursor ? g.cursor : &arrow_cursor;
    // Null selects the arrow, so the stored cursor is never null after the first call.
    g.cursor = cursor ? cursor : &arrow_cursor;
    bool wait = g.cursor == &wait_cursor;
    // Qt stacks override cursors, so one restore must match one set. The flag sees to it that
    // choosing the wait cursor twice pushes it once and the next arrow takes it away fully.
    if (wait && !g.wait_cursor_shown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g.wait_cursor_shown = true;
    } else if (!wait && g.wait_cursor_shown) {
        QApplication::restoreOverrideCursor();
        g.wait_cursor_shown = false;
    }
    return previous;
}

HCURSOR GetCursor()
{
    auto& g = global();
    return g.cursor ? g.cursor : &arrow_cursor;
}

} // namespace platform
