// SPDX-License-Identifier: MIT
// The "scrollbar" control on QScrollBar. Qt moves a slider itself; here every
// action is undone inside Qt's own callback and reported to the parent as a
// request code, so that the program alone decides where the thumb goes.
#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace platform {

// A position clamped into the bar's range; a range set with its maximum below its
// minimum holds the minimum alone (apply_range shows it so as well).
static int clamped_position(HWND bar, int pos)
{
    return std::clamp(pos, bar->scroll_min, std::max(bar->scroll_min, bar->scroll_max));
}

ScrollBarWidget::ScrollBarWidget(HWND handle, Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
    , m_handle(handle)
{
    setFocusPolicy(Qt::NoFocus);
    setTracking(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { on_action(action); });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) { send(SB_THUMBTRACK, position); });
}

void ScrollBarWidget::apply_range()
{
    HWND h = live(m_handle);
    if (!h)
        return;
    QSignalBlocker block(this);
    setRange(h->scroll_min, std::max(h->scroll_min, h->scroll_max));
    // A thumb being dragged stays under the pointer: setting the position now
    // (setValue moves the slider too) would snap it back at every track message.
    // The position is applied when the thumb is let go.
    if (isSliderDown())
        return;
    setValue(h->scroll_pos);
    setSliderPosition(h->scroll_pos);
}

void ScrollBarWidget::send(int code, int position)
{
    HWND h = live(m_handle);
    if (!h || !live(h->parent))
        return;
    UINT message = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    send_message(h->parent, message, make_scroll_wparam(code, position), lparam_from_handle(h));
}

void ScrollBarWidget::on_action(int action)
{
    int code = -1;
    switch (action) {
    case SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case SliderSingleStepSub: code = SB_LINEUP; break;
    case SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case SliderPageStepSub: code = SB_PAGEUP; break;
    case SliderToMinimum: code = SB_TOP; break;
    case SliderToMaximum: code = SB_BOTTOM; break;
    case SliderMove:
        // With tracking off Qt triggers a move only when the dragged thumb is let go.
        code = SB_THUMBPOSITION;
        break;
    default: break;
    }
    int released_at = sliderPosition();
    // Undo Qt's move before the program sees the request; SetScrollPos inside the
    // handler then decides where the thumb stays.
    setSliderPosition(value());
    if (code < 0)
        return;
    if (code == SB_THUMBPOSITION) {
        m_thumb_released = true;
        send(code, released_at);
        return;
    }
    send(code, value());
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event)
{
    // The left button acts on arrows, trough and thumb; the middle one drags the thumb.
    m_button
        = (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) ? event->button() : Qt::NoButton;
    m_pressed = m_button != Qt::NoButton;
    m_thumb_released = false;
    QScrollBar::mousePressEvent(event);
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    bool was_dragging = isSliderDown();
    int position = sliderPosition();
    QScrollBar::mouseReleaseEvent(event);
    if (!m_pressed || event->button() != m_button)
        return;
    m_pressed = false;
    // A thumb let go where it was taken triggers no move in Qt; it is still a release.
    if (was_dragging && !m_thumb_released) {
        setSliderPosition(value());
        send(SB_THUMBPOSITION, position);
    }
    HWND h = live(m_handle);
    send(SB_ENDSCROLL, h ? h->scroll_pos : 0);
    // What SetScrollPos set while the thumb was held shows now.
    apply_range();
}

void ScrollBarWidget::wheelEvent(QWheelEvent* event)
{
    // The wheel is the panes' business, not the bar's.
    event->ignore();
}

static ScrollBarWidget* bar_of(HWND bar, int which)
{
    if (which != SB_CTL || !live(bar) || bar->kind != WindowKind::ScrollBar)
        return nullptr;
    return static_cast<ScrollBarWidget*>(bar->client.data());
}

bool SetScrollRange(HWND bar, int which, int min, int max, bool redraw)
{
    auto* widget = bar_of(bar, which);
    if (!widget)
        return false;
    bar->scroll_min = min;
    bar->scroll_max = max;
    bar->scroll_pos = clamped_position(bar, bar->scroll_pos);
    widget->apply_range();
    if (redraw)
        widget->update();
    return true;
}

bool GetScrollRange(HWND bar, int which, int* min, int* max)
{
    if (!bar_of(bar, which))
        return false;
    if (min)
        *min = bar->scroll_min;
    if (max)
        *max = bar->scroll_max;
    return true;
}

int SetScrollPos(HWND bar, int which, int pos, bool redraw)
{
    auto* widget = bar_of(bar, which);
    if (!widget)
        return 0;
    int previous = bar->scroll_pos;
    bar->scroll_pos = clamped_position(bar, pos);
    widget->apply_range();
    if (redraw)
        widget->update();
    return previous;
}

int GetScrollPos(HWND bar, int which)
{
    return bar_of(bar, which) ? bar->scroll_pos : 0;
}

} // namespace platform
