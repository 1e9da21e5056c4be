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
    case VK_BACK:
        return true;
    default:
        return false;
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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { notify(EN_VSCROLL); });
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

int EditWidget::margin_width() const { return QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) * 2; }

void EditWidget::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    QRect contents = contentsRect();
    m_margin->setGeometry(contents.left(), contents.top(), margin_width(), contents.height());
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
    if (removed == 0 && added == 0)
        return;
    // (1): the touched lines take the default mark until the program says more.
    auto at = m_marks.begin() + std::min<std::int64_t>(first, static_cast<std::int64_t>(m_marks.size()));
    auto end = at + std::min<std::int64_t>(std::max<std::int64_t>(removed_lines, 0), m_marks.end() - at);
    at = m_marks.erase(at, end);
    m_marks.insert(at, static_cast<std::size_t>(added_lines), 0);
    m_marks.resize(static_cast<std::size_t>(blocks), 0);
    m_change = { first, removed_lines, added_lines, position, removed, added };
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
                painter.fillRect(QRectF(area.left(), box.top(), area.width(), box.height()),
                    colour_of(m_styles[mark].background));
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

void EditWidget::replace_lines(std::int64_t first, std::int64_t removed, const std::string& lines)
{
    QTextDocument* doc = document();
    QTextBlock from = doc->findBlockByNumber(static_cast<int>(first));
    if (!from.isValid())
        return;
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
    case EM_SCROLLCARET:
        ensureCursorVisible();
        return 1;
    case EM_SETSEL: {
        int count = doc->characterCount() - 1;
        auto position = [count](std::int64_t at) { return at < 0 ? count : static_cast<int>(std::min<std::int64_t>(at, count)); };
        QTextCursor cursor(doc);
        cursor.setPosition(position(static_cast<std::int64_t>(wparam)));
        cursor.setPosition(position(static_cast<std::int64_t>(lparam)), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return 0;
    }
    case EM_LINESCROLL:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lparam));
        return 1;
    case EM_SCROLLTOLINE:
        verticalScrollBar()->setValue(static_cast<int>(wparam));
        return 1;
    case EM_GETLINECOUNT: return doc->blockCount();
    case EM_LINEINDEX: {
        auto line = static_cast<std::int64_t>(wparam);
        QTextBlock block = line < 0 ? textCursor().block() : doc->findBlockByNumber(static_cast<int>(line));
        return block.isValid() ? block.position() : -1;
    }
    case EM_LINEFROMCHAR: {
        auto at = static_cast<std::int64_t>(wparam);
        return at < 0 ? textCursor().blockNumber() : doc->findBlock(static_cast<int>(at)).blockNumber();
    }
    case EM_REPLACESEL: {
        insertPlainText(qt_text(reinterpret_cast<const char*>(lparam), static_cast<std::size_t>(wparam)));
        return 0;
    }
    case EM_GETLINE: {
        QTextBlock block = doc->findBlockByNumber(static_cast<int>(wparam));
        auto* out = reinterpret_cast<std::string*>(lparam);
        if (!out)
            return 0;
        *out = block.isValid() ? bytes_of(block.text()) : std::string();
        return static_cast<LRESULT>(out->size());
    }
    case EM_GETFIRSTVISIBLELINE: return verticalScrollBar()->value();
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
        replace_lines(change->first_line, change->removed_lines, *lines);
        return 1;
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
            auto line = static_cast<std::size_t>(marks->first + i);
            if (line < m_marks.size())
                m_marks[line] = marks->marks[i];
        }
        viewport()->update();
        m_margin->update();
        return 1;
    }
    default: return 0;
    }
}

LRESULT edit_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* widget = live(hwnd) && hwnd->kind == WindowKind::Edit ? static_cast<EditWidget*>(hwnd->client.data()) : nullptr;
    if (!widget)
        return DefWindowProc(hwnd, message, wparam, lparam);
    return widget->message(message, wparam, lparam);
}

} // namespace platform
