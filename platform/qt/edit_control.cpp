// SPDX-License-Identifier: MIT
// The "edit" control on QPlainTextEdit: Qt's editor gives the cursor, selection,
// clipboard, input methods and keys; the layer adds line marks (a background and a
// margin letter per line), the change notification with the lines it touched, and
// keys of the program's accelerators passed on to the program.
//
// Invariants:
//  (1) m_marks holds one mark per block of the document.
//  (2) m_blocks is the document's block count after the last change seen, so a
//      change's removed lines are its touched new lines less the lines it added.
//  (3) Only a change by the user sends EN_CHANGE: while m_programs_change is set the
//      text changes as the program asked, silently.
//  (4) Windowed, the document holds lines m_first .. m_first + blockCount - 1 of the
//      whole text, m_after lines follow it; every line number crossing the boundary
//      is the whole text's (local + m_first), and m_whole_bar's value is the whole
//      text's top line, its range Qt's range with the lines around the window added;
//      dragged beyond the window, its value is m_pending_top until the program
//      gives the window there.
#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform {

namespace {

QString qt_text(const char* bytes, std::size_t size)
{
    return QString::fromUtf8(bytes, static_cast<qsizetype>(size));
}

std::string bytes_of(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Keys the editor keeps even when an accelerator names them: typing, moving and
// the clipboard. Undo and redo are the program's.
bool editor_owns(int vk, unsigned state)
{
    bool control = state & KEY_CONTROL;
    if (state & KEY_ALT)
        return false;
    if (vk == VK_ESCAPE || (vk >= VK_F1 && vk <= VK_F1 + 23))
        return false;
    if (!control)
        return true;
    switch (vk) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_BACK: return true;
    default: return false;
    }
}

} // namespace

class EditMargin : public QWidget {
public:
    explicit EditMargin(EditWidget* edit)
        : QWidget(edit)
        , m_edit(edit)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_edit->paint_margin(event->rect()); }

private:
    EditWidget* m_edit;
};

EditWidget::EditWidget(HWND handle, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_handle(handle)
    , m_margin(new EditMargin(this))
{
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    if (have_global() && global().text_font)
        setFont(global().text_font->font);
    m_styles.push_back({});
    m_marks.assign(static_cast<std::size_t>(document()->blockCount()), 0);
    m_blocks = document()->blockCount();
    setViewportMargins(margin_width(), 0, 0, 0);
    connect(document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { on_change(position, removed, added); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            m_margin->scroll(0, dy);
        else
            m_margin->update(0, rect.y(), m_margin->width(), rect.height());
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        update_whole_bar();
        notify(EN_VSCROLL);
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { update_whole_bar(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { place_whole_bar(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        QTextCursor cursor = textCursor();
        // The cursor carried along by a change is no move of the user's.
        if (cursor.hasSelection() || cursor.position() != m_change_end)
            notify(EN_CARETMOVE);
        m_change_end = -1;
        int line = cursor.blockNumber();
        if (line != m_cursor_line) {
            m_cursor_line = line;
            notify(EN_SELCHANGE);
        }
    });
}

int EditWidget::margin_width() const
{
    return QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) * 2;
}

void EditWidget::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    QRect contents = contentsRect();
    m_margin->setGeometry(contents.left(), contents.top(), margin_width(), contents.height());
    place_whole_bar();
}

void EditWidget::place_whole_bar()
{
    if (!m_whole_bar)
        return;
    // Beside the text, above the horizontal bar when there is one.
    QRect contents = contentsRect();
    int width = m_whole_bar->sizeHint().width();
    QScrollBar* across = horizontalScrollBar();
    int below = across->maximum() > 0 ? across->sizeHint().height() : 0;
    m_whole_bar->setGeometry(contents.right() + 1 - width, contents.top(), width, contents.height() - below);
}

void EditWidget::update_whole_bar()
{
    if (!m_whole_bar)
        return;
    QScrollBar* own = verticalScrollBar();
    QSignalBlocker blocker(m_whole_bar);
    m_whole_bar->setRange(0, static_cast<int>(m_first + own->maximum() + m_after));
    m_whole_bar->setPageStep(own->pageStep());
    m_whole_bar->setSingleStep(own->singleStep());
    m_whole_bar->setValue(static_cast<int>(m_first + own->value()));
}

std::int64_t EditWidget::whole_top() const
{
    return m_pending_top >= 0 ? m_pending_top : m_first + verticalScrollBar()->value();
}

void EditWidget::set_window(const EditWindow& window, const std::string& lines)
{
    QTextDocument* doc = document();
    if (!m_whole_bar) {
        // (4): Qt's bar still scrolls the window, out of sight; the whole text's
        // bar takes its place. Dragged beyond the window, it tells the program the
        // new top (EN_VSCROLL), which gives the window there.
        m_whole_bar = new QScrollBar(Qt::Vertical, this);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(margin_width(), 0, m_whole_bar->sizeHint().width(), 0);
        connect(m_whole_bar, &QScrollBar::valueChanged, this, [this](int value) {
            std::int64_t local = value - m_first;
            if (local >= 0 && local <= verticalScrollBar()->maximum() && (local > 0 || m_first == 0))
                verticalScrollBar()->setValue(static_cast<int>(local));
            else {
                m_pending_top = value;
                notify(EN_VSCROLL);
            }
        });
        m_whole_bar->show();
        place_whole_bar();
    }
    m_windowed = true;
    std::int64_t top = whole_top();
    m_pending_top = -1;
    QTextCursor old = textCursor();
    std::int64_t anchor_line = m_first + doc->findBlock(old.anchor()).blockNumber();
    std::int64_t anchor_column = old.anchor() - doc->findBlock(old.anchor()).position();
    std::int64_t cursor_line = m_first + old.blockNumber();
    std::int64_t cursor_column = old.positionInBlock();
    m_programs_change = true;
    setPlainText(qt_text(lines.data(), lines.size()));
    m_blocks = doc->blockCount();
    m_first = window.first;
    m_after = std::max<std::int64_t>(window.total - window.first - m_blocks, 0);
    m_marks.assign(static_cast<std::size_t>(m_blocks), 0);
    // The cursor's line and column where the window holds them, else the nearest
    // line the window holds.
    auto position = [&](std::int64_t line, std::int64_t column) {
        std::int64_t local = std::clamp<std::int64_t>(line - m_first, 0, m_blocks - 1);
        QTextBlock block = doc->findBlockByNumber(static_cast<int>(local));
        return block.position() + static_cast<int>(std::clamp<std::int64_t>(column, 0, block.length() - 1));
    };
    QTextCursor cursor(doc);
    cursor.setPosition(position(anchor_line, anchor_column));
    cursor.setPosition(position(cursor_line, cursor_column), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_cursor_line = cursor.blockNumber();
    verticalScrollBar()->setValue(static_cast<int>(std::max<std::int64_t>(top - m_first, 0)));
    m_programs_change = false;
    update_whole_bar();
}

void EditWidget::notify(int code)
{
    HWND h = live(m_handle);
    if (!h || !live(h->parent) || m_programs_change)
        return;
    send_message(h->parent, WM_COMMAND, MAKEWPARAM(h->child_id, code), lparam_from_handle(h));
}

void EditWidget::on_change(int position, int removed, int added)
{
    QTextDocument* doc = document();
    int blocks = doc->blockCount();
    // The character after the text put in stands in the last line touched. Qt may
    // report a whole block with its separator where one character came in: the
    // lines told then include unchanged ones, never miss a changed one.
    int last_position = std::min(position + added, doc->characterCount() - 1);
    int first = doc->findBlock(position).blockNumber();
    int last = std::max(first, doc->findBlock(last_position).blockNumber());
    std::int64_t added_lines = last - first + 1;
    std::int64_t removed_lines = added_lines - (blocks - m_blocks);
    m_blocks = blocks;
    update_whole_bar();
    if (removed == 0 && added == 0)
        return;
    // (1): the touched lines take the default mark until the program says more.
    auto at = m_marks.begin() + std::min<std::int64_t>(first, static_cast<std::int64_t>(m_marks.size()));
    auto end = at + std::min<std::int64_t>(std::max<std::int64_t>(removed_lines, 0), m_marks.end() - at);
    at = m_marks.erase(at, end);
    m_marks.insert(at, static_cast<std::size_t>(added_lines), 0);
    m_marks.resize(static_cast<std::size_t>(blocks), 0);
    m_change = { m_first + first, removed_lines, added_lines, position, removed, added };
    m_change_end = position + added;
    notify(EN_CHANGE);
    viewport()->update();
    m_margin->update();
}

void EditWidget::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    notify(EN_SETFOCUS);
}

void EditWidget::keyPressEvent(QKeyEvent* event)
{
    int vk = virtual_key_from_qt(event->key());
    unsigned state = key_state_of(event->modifiers());
    // The program's accelerators reach it from here, as from its own windows.
    if (vk && key_in_accelerators(vk, state) && !editor_owns(vk, state)) {
        LPARAM lparam = 1 | (state & KEY_ALT ? LPARAM(1) << 29 : 0);
        post_input(m_handle, state & KEY_ALT ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), lparam, state, 0);
        event->accept();
        return;
    }
    // (4): Ctrl+Home and Ctrl+End go to the whole text's ends: the program gives the
    // window there first (the top line told by EN_VSCROLL), then Qt moves the cursor.
    bool to_start = event->key() == Qt::Key_Home && m_first > 0;
    bool to_end = event->key() == Qt::Key_End && m_after > 0;
    if (m_whole_bar && (event->modifiers() & Qt::ControlModifier) && (to_start || to_end))
        m_whole_bar->setValue(to_start ? 0 : m_whole_bar->maximum());
    QPlainTextEdit::keyPressEvent(event);
}

bool EditWidget::event(QEvent* event)
{
    // Qt's own shortcuts (undo among them) must not take the program's keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        int vk = virtual_key_from_qt(key->key());
        unsigned state = key_state_of(key->modifiers());
        if (vk && key_in_accelerators(vk, state) && !editor_owns(vk, state)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void EditWidget::paintEvent(QPaintEvent* event)
{
    // Qt moves its bar with its signals blocked at times: the whole text's follows here too.
    if (m_pending_top < 0)
        update_whole_bar();
    {
        // The marked lines' backgrounds under the text Qt draws.
        QPainter painter(viewport());
        QRectF area = event->rect();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            QRectF box = blockBoundingGeometry(block).translated(contentOffset());
            if (box.top() > area.bottom())
                break;
            std::uint8_t mark = m_marks[static_cast<std::size_t>(block.blockNumber())];
            if (mark != 0 && mark < m_styles.size())
                painter.fillRect(
                    QRectF(area.left(), box.top(), area.width(), box.height()), colour_of(m_styles[mark].background));
        }
    }
    QPlainTextEdit::paintEvent(event);
}

void EditWidget::paint_margin(const QRect& area)
{
    QPainter painter(m_margin);
    painter.fillRect(area, QColor(235, 235, 235));
    painter.setFont(font());
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > area.bottom())
            break;
        std::uint8_t mark = m_marks[static_cast<std::size_t>(block.blockNumber())];
        if (mark >= m_styles.size())
            continue;
        QRectF cell(0, box.top(), m_margin->width(), box.height());
        if (mark != 0)
            painter.fillRect(cell, colour_of(m_styles[mark].background));
        painter.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(m_styles[mark].letter)));
    }
}

bool EditWidget::replace_lines(std::int64_t first, std::int64_t removed, const std::string& lines)
{
    QTextDocument* doc = document();
    if (m_windowed) {
        // (4): a run before or after the window only moves it; a run across its edge
        // (or its last line, which has no line feed here) is the program's to give again.
        auto added = static_cast<std::int64_t>(std::count(lines.begin(), lines.end(), '\n'));
        std::int64_t local = first - m_first;
        if (first + removed <= m_first && removed >= 0) {
            m_first += added - removed;
            update_whole_bar();
            return true;
        }
        if (local >= m_blocks) {
            m_after += added - removed;
            update_whole_bar();
            return true;
        }
        if (local < 0 || local + removed > m_blocks - (m_after > 0 ? 1 : 0))
            return false;
        first = local;
    }
    QTextBlock from = doc->findBlockByNumber(static_cast<int>(first));
    if (!from.isValid())
        return false;
    QTextCursor cursor(doc);
    cursor.setPosition(from.position());
    QTextBlock to = doc->findBlockByNumber(static_cast<int>(first + removed));
    if (to.isValid())
        cursor.setPosition(to.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QString text = qt_text(lines.data(), lines.size());
    // Past the last line feed the removed run ends at the text's end: what stood
    // after it, the unended last line, is the program's to give again.
    m_programs_change = true;
    cursor.insertText(text);
    m_programs_change = false;
    m_blocks = doc->blockCount();
    return true;
}

LRESULT EditWidget::message(UINT message, WPARAM wparam, LPARAM lparam)
{
    QTextDocument* doc = document();
    switch (message) {
    case WM_SETTEXT: {
        m_programs_change = true;
        setPlainText(qt_text(reinterpret_cast<const char*>(lparam), static_cast<std::size_t>(wparam)));
        m_programs_change = false;
        m_blocks = doc->blockCount();
        m_marks.assign(static_cast<std::size_t>(m_blocks), 0);
        if (m_windowed) {
            m_windowed = false;
            m_first = m_after = 0;
            m_pending_top = -1;
            delete m_whole_bar;
            m_whole_bar = nullptr;
            setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            setViewportMargins(margin_width(), 0, 0, 0);
        }
        return 1;
    }
    case WM_GETTEXTLENGTH: return doc->characterCount() - 1;
    case EM_GETSEL: {
        QTextCursor cursor = textCursor();
        if (auto* start = reinterpret_cast<std::int64_t*>(wparam))
            *start = cursor.selectionStart();
        if (auto* end = reinterpret_cast<std::int64_t*>(lparam))
            *end = cursor.selectionEnd();
        return 0;
    }
    case EM_SCROLLCARET: ensureCursorVisible(); return 1;
    case EM_SETSEL: {
        int count = doc->characterCount() - 1;
        auto position
            = [count](std::int64_t at) { return at < 0 ? count : static_cast<int>(std::min<std::int64_t>(at, count)); };
        QTextCursor cursor(doc);
        cursor.setPosition(position(static_cast<std::int64_t>(wparam)));
        cursor.setPosition(position(static_cast<std::int64_t>(lparam)), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return 0;
    }
    case EM_LINESCROLL:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lparam));
        return 1;
    case EM_SCROLLTOLINE: {
        std::int64_t local = static_cast<std::int64_t>(wparam) - m_first;
        if (local >= 0 && local < doc->blockCount())
            verticalScrollBar()->setValue(static_cast<int>(local));
        return 1;
    }
    case EM_GETLINECOUNT: return m_first + doc->blockCount() + m_after;
    case EM_LINEINDEX: {
        auto line = static_cast<std::int64_t>(wparam);
        QTextBlock block = line < 0 ? textCursor().block()
            : line < m_first        ? QTextBlock()
                                    : doc->findBlockByNumber(static_cast<int>(line - m_first));
        return block.isValid() ? block.position() : -1;
    }
    case EM_LINEFROMCHAR: {
        auto at = static_cast<std::int64_t>(wparam);
        return m_first + (at < 0 ? textCursor().blockNumber() : doc->findBlock(static_cast<int>(at)).blockNumber());
    }
    case EM_REPLACESEL: {
        insertPlainText(qt_text(reinterpret_cast<const char*>(lparam), static_cast<std::size_t>(wparam)));
        return 0;
    }
    case EM_GETLINE: {
        auto line = static_cast<std::int64_t>(wparam);
        QTextBlock block = line < m_first ? QTextBlock() : doc->findBlockByNumber(static_cast<int>(line - m_first));
        auto* out = reinterpret_cast<std::string*>(lparam);
        if (!out)
            return 0;
        *out = block.isValid() ? bytes_of(block.text()) : std::string();
        return static_cast<LRESULT>(out->size());
    }
    case EM_GETFIRSTVISIBLELINE: return whole_top();
    case EM_SETREADONLY: setReadOnly(wparam != 0); return 1;
    case EM_GETCHANGE:
        if (auto* out = reinterpret_cast<EditChange*>(lparam))
            *out = m_change;
        return 1;
    case EM_REPLACELINES: {
        auto* change = reinterpret_cast<const EditChange*>(wparam);
        auto* lines = reinterpret_cast<const std::string*>(lparam);
        if (!change || !lines)
            return 0;
        return replace_lines(change->first_line, change->removed_lines, *lines) ? 1 : 0;
    }
    case EM_SETMARKSTYLES: {
        auto* styles = reinterpret_cast<const EditMarkStyle*>(lparam);
        m_styles.assign(styles, styles + wparam);
        if (m_styles.empty())
            m_styles.push_back({});
        viewport()->update();
        m_margin->update();
        return 1;
    }
    case EM_SETMARKS: {
        auto* marks = reinterpret_cast<const EditMarks*>(lparam);
        if (!marks || marks->first < 0)
            return 0;
        for (std::int64_t i = 0; i < marks->count; ++i) {
            std::int64_t local = marks->first + i - m_first;
            if (local < 0)
                continue;
            auto line = static_cast<std::size_t>(local);
            if (line < m_marks.size())
                m_marks[line] = marks->marks[i];
        }
        viewport()->update();
        m_margin->update();
        return 1;
    }
    case EM_SETWINDOW: {
        auto* window = reinterpret_cast<const EditWindow*>(wparam);
        auto* lines = reinterpret_cast<const std::string*>(lparam);
        if (!window || !lines || window->first < 0)
            return 0;
        set_window(*window, *lines);
        return 1;
    }
    case EM_GETWINDOW:
        if (auto* out = reinterpret_cast<EditWindow*>(lparam))
            *out = { m_first, m_first + doc->blockCount() + m_after, doc->blockCount() };
        return 1;
    default: return 0;
    }
}

LRESULT edit_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* widget
        = live(hwnd) && hwnd->kind == WindowKind::Edit ? static_cast<EditWidget*>(hwnd->client.data()) : nullptr;
    if (!widget)
        return DefWindowProc(hwnd, message, wparam, lparam);
    return widget->message(message, wparam, lparam);
}

} // namespace platform
