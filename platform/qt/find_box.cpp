// SPDX-License-Identifier: MIT
// The find box on Qt widgets: a dialog shown without a modal loop, above its
// owner's frame. Its keys are Qt's own (the text field edits itself); Enter, F3,
// Shift+F3 and Escape are turned into the box's requests here. A request writes the
// text and options into the record and posts WM_FINDMSG to the owner, so the owner
// handles it from its own loop, as it handles a menu command.
//
// Invariants:
//  (1) While the box is open, record->box is its live handle and the box writes only
//      the record's find_what and flags; once it has closed, record->box is null and
//      the box never touches the record again.
//  (2) The box's widget is deleted only from the top of the loop (retire_handle),
//      never inside one of its own handlers.
#include "platform/qt/platform_internal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

class FindBoxWidget : public QDialog {
public:
    FindBoxWidget(HWND handle, FindRecord* record, QWidget* parent)
        : QDialog(parent)
        , m_handle(handle)
        , m_record(record)
    {
        setWindowTitle(QStringLiteral("Find"));
        setModal(false);
        auto* text_label = new QLabel(QStringLiteral("Fi&nd what:"), this);
        const std::string& text = record->find_what;
        m_text = new QLineEdit(text_from_bytes(text.c_str(), static_cast<int>(text.size())), this);
        m_text->setObjectName(QStringLiteral("findText"));
        m_text->setMinimumWidth(240);
        text_label->setBuddy(m_text);
        m_match_case = check_box("Match &case", "matchCase", FR_MATCHCASE);
        m_whole_word = check_box("&Whole word", "wholeWord", FR_WHOLEWORD);
        m_expression = check_box("Regular e&xpression", "regularExpression", FR_REGULAREXPRESSION);
        auto* next = button("Find &Next", "findNext");
        auto* previous = button("Find &Previous", "findPrevious");
        auto* close_button = button("Close", "close");
        next->setDefault(true);
        QObject::connect(next, &QPushButton::clicked, this, [this] { request(FR_FINDNEXT | FR_DOWN); });
        QObject::connect(previous, &QPushButton::clicked, this, [this] { request(FR_FINDNEXT); });
        QObject::connect(close_button, &QPushButton::clicked, this, [this] { close_box(); });
        // What the note says belongs to the text it was said of.
        QObject::connect(m_text, &QLineEdit::textEdited, this, [this] { m_note->clear(); });
        m_note = new QLabel(this);
        m_note->setObjectName(QStringLiteral("note"));
        m_note->setTextFormat(Qt::PlainText);
        m_note->setWordWrap(true);

        auto* fields = new QGridLayout;
        fields->addWidget(text_label, 0, 0);
        fields->addWidget(m_text, 0, 1);
        auto* checks = new QVBoxLayout;
        checks->addWidget(m_match_case);
        checks->addWidget(m_whole_word);
        checks->addWidget(m_expression);
        fields->addLayout(checks, 1, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(next);
        buttons->addWidget(previous);
        buttons->addWidget(close_button);
        buttons->addStretch();
        auto* top = new QHBoxLayout;
        top->addLayout(fields);
        top->addLayout(buttons);
        auto* whole = new QVBoxLayout(this);
        whole->addLayout(top);
        whole->addWidget(m_note);
    }

    void focus_text()
    {
        m_text->setFocus(Qt::OtherFocusReason);
        m_text->selectAll();
    }

    void set_note(const std::string& text)
    {
        m_note->setText(text_from_bytes(text.c_str(), static_cast<int>(text.size())));
    }

    /// Closes the box: the owner hears of it, and the record is let go (1).
    void close_box()
    {
        HWND h = live(m_handle);
        if (!h)
            return;
        store();
        HWND owner = m_record->owner;
        FindRecord* record = m_record;
        m_record->box = nullptr;
        retire_handle(h); // (2)
        PostMessage(owner, WM_FINDMSG, FR_DIALOGTERM, reinterpret_cast<LPARAM>(record));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
        bool shift = event->modifiers() & Qt::ShiftModifier;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain && !shift) {
                // Enter presses the focused button, else Find Next.
                if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
                    button->click();
                else
                    request(FR_FINDNEXT | FR_DOWN);
                event->accept();
                return;
            }
            break;
        case Qt::Key_F3:
            if (plain) {
                request(shift ? FR_FINDNEXT : FR_FINDNEXT | FR_DOWN);
                event->accept();
                return;
            }
            break;
        case Qt::Key_Escape:
            close_box();
            event->accept();
            return;
        default: break;
        }
        // Neither Enter nor Escape may reach QDialog, which would close the box itself.
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        close_box();
    }

private:
    QCheckBox* check_box(const char* label, const char* name, std::uint32_t flag)
    {
        auto* box = new QCheckBox(QString::fromLatin1(label), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(m_record->flags & flag);
        return box;
    }

    QPushButton* button(const char* label, const char* name)
    {
        auto* push = new QPushButton(QString::fromLatin1(label), this);
        push->setObjectName(QString::fromLatin1(name));
        push->setAutoDefault(false);
        return push;
    }

    void store()
    {
        m_record->find_what = m_text->text().toUtf8().toStdString();
        std::uint32_t options = 0;
        if (m_match_case->isChecked())
            options |= FR_MATCHCASE;
        if (m_whole_word->isChecked())
            options |= FR_WHOLEWORD;
        if (m_expression->isChecked())
            options |= FR_REGULAREXPRESSION;
        m_record->flags = (m_record->flags & ~(FR_MATCHCASE | FR_WHOLEWORD | FR_REGULAREXPRESSION)) | options;
    }

    void request(std::uint32_t what)
    {
        if (!live(m_handle))
            return;
        store();
        PostMessage(m_record->owner, WM_FINDMSG, what, reinterpret_cast<LPARAM>(m_record));
    }

    HWND m_handle;
    FindRecord* m_record;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_match_case = nullptr;
    QCheckBox* m_whole_word = nullptr;
    QCheckBox* m_expression = nullptr;
    QLabel* m_note = nullptr;
};

FindBoxWidget* find_box_of(HWND box)
{
    HWND h = live(box);
    if (!h || h->kind != WindowKind::Box)
        return nullptr;
    return dynamic_cast<FindBoxWidget*>(h->client.data());
}

} // namespace

HWND FindText(FindRecord* record)
{
    if (!record || !live(record->owner))
        return nullptr;
    if (FindBoxWidget* open = find_box_of(record->box)) {
        open->raise();
        open->activateWindow();
        open->focus_text();
        return record->box;
    }
    HWND owner = record->owner;
    QWidget* parent = owner->frame ? owner->frame->window() : nullptr;
    HWND h = new_handle(WindowKind::Box);
    h->name = "Find";
    auto* widget = new FindBoxWidget(h, record, parent);
    h->frame = widget;
    h->client = widget;
    record->box = h;
    widget->show();
    widget->activateWindow();
    widget->focus_text();
    return h;
}

bool SetFindNote(HWND box, const std::string& text)
{
    FindBoxWidget* widget = find_box_of(box);
    if (!widget)
        return false;
    widget->set_note(text);
    return true;
}

} // namespace platform
