// SPDX-License-Identifier: MIT
// Modal boxes on Qt dialogs: the message box, dialogs built from a dialog
// resource and driven by a dialog procedure, and the file dialogs. Each runs its
// own loop; the pump dispatches posted messages meanwhile, and the focus is put
// back when the box closes (Qt does not on every platform).
#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace platform {

// ---------------------------------------------------------------------------
// Modal scope and hook.

ModalScope::ModalScope(HWND owner)
    : m_focus(QApplication::focusWidget())
{
    // Second choice for the focus: the widget that has the focus within the owner's own window,
    // used when the application had no focus widget as the box opened.
    if (live(owner) && owner->client)
        m_window_focus = owner->client->window()->focusWidget();
    // Boxes nest (a dialog procedure may open a message box), so this is a count and not a flag;
    // the destructor takes back exactly this one step.
    ++global().modal_depth;
}

// Gives the focus back as the scope ends. In MessageBox and file_dialog the BoxScope is declared
// after this scope, so it ends first: the box's handle is already dead when the focus moves, while
// the Qt box itself still exists.
ModalScope::~ModalScope()
{
    // The count drops before the focus moves, so that code run by the focus change sees the depth
    // from before the box.
    --global().modal_depth;
    QWidget* target = m_focus ? m_focus.data() : m_window_focus.data();
    if (target) {
        // Activation comes first because Qt gives the keyboard focus only to a widget in the
        // active window.
        target->window()->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    }
}

// Queues the modal hook on a zero timer. The timer fires only once an event loop runs, so callers
// call this before they enter the box's loop. With no hook set at this point nothing is queued,
// and a hook set later misses this box.
void schedule_modal_hook(testing::ModalKind kind, HWND box)
{
    auto& g = global();
    if (!g.modal_hook)
        return;
    // Runs from inside the box's loop, once the box is up.
    QTimer::singleShot(0, [kind, box] {
        // Both conditions are tested again when the timer fires: by then the box may have closed
        // or the hook may have been removed.
        auto& state = global();
        if (!live(box) || !state.modal_hook)
            return;
        // Called through a copy, so that a hook which replaces or clears the global one does not
        // destroy the function object it is running in.
        auto hook = state.modal_hook;
        hook(kind, box);
    });
}

// Gives a plain Qt box a window handle for as long as the scope lives, so that the hook can be
// handed an HWND. Must be constructed before the box's exec(), or the queued hook would come too
// late.
BoxScope::BoxScope(QWidget* box, testing::ModalKind kind, const std::string& name)
    : m_handle(new_handle(WindowKind::Box))
{
    m_handle->frame = box;
    m_handle->client = box;
    m_handle->name = name;
    schedule_modal_hook(kind, m_handle);
}

// The Qt box is a local of the caller and soon gone, so the handle drops its pointers. The handle
// itself is not freed here, only marked dead, which a hook timer still pending then finds.
BoxScope::~BoxScope()
{
    m_handle->alive = false;
    m_handle->frame = nullptr;
    m_handle->client = nullptr;
}

// ---------------------------------------------------------------------------
// Message box.

static QWidget* owner_widget(HWND owner)
{
    // A null result gives the box no parent; a child window as owner resolves to its top-level
    // window.
    return live(owner) && owner->frame ? owner->frame->window() : nullptr;
}

// With a recorder set, no box appears: the call is noted and answered from the queue of answers,
// or by IDYES for the Yes/No styles and IDOK for the others when the queue is empty. Otherwise a
// Qt box runs and the clicked button is mapped back to its id.
int MessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    auto& g = global();
    std::string caption_text = caption ? caption : "Error";
    std::string body = text ? text : "";
    // The low four bits of style choose the buttons, the next four the icon; each group is
    // compared as a whole value, not bit by bit.
    UINT buttons = style & 0x0F;
    if (g.recorder) {
        testing::ModalCall call;
        call.kind = testing::ModalKind::MessageBox;
        call.owner = owner;
        call.caption = caption_text;
        call.text = body;
        call.style = style;
        int answer = IDOK;
        // A queued answer is returned as it stands, without a check that the box would have had
        // such a button.
        if (!g.recorder->message_box_answers.empty()) {
            answer = g.recorder->message_box_answers.front();
            g.recorder->message_box_answers.pop_front();
        } else if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) {
            answer = IDYES;
        }
        call.result = answer;
        g.recorder->calls.push_back(call);
        return answer;
    }

    QMessageBox box(owner_widget(owner));
    box.setWindowTitle(text_from_bytes(caption_text.c_str(), -1));
    box.setText(text_from_bytes(body.c_str(), -1));
    // Without this Qt guesses the format, and a text that looks like markup would be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    switch (style & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Pairs each button with its id, in the order added; the first becomes the default button, and
    // the result is found here by pointer after the box closes.
    std::vector<std::pair<QAbstractButton*, int>> ids;
    auto add = [&](QMessageBox::StandardButton button, int id) { ids.emplace_back(box.addButton(button), id); };
    switch (buttons) {
    case MB_OKCANCEL:
        add(QMessageBox::Ok, IDOK);
        add(QMessageBox::Cancel, IDCANCEL);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        add(QMessageBox::Yes, IDYES);
        add(QMessageBox::No, IDNO);
        add(QMessageBox::Cancel, IDCANCEL);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        add(QMessageBox::Yes, IDYES);
        add(QMessageBox::No, IDNO);
        break;
    // MB_OK and every button value not listed above get a lone OK button, which Escape presses
    // too.
    default:
        add(QMessageBox::Ok, IDOK);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    // Each case above adds at least one button, so front() exists; the cast holds because
    // addButton with a standard button creates a QPushButton.
    box.setDefaultButton(static_cast<QPushButton*>(ids.front().first));

    ModalScope scope(owner);
    BoxScope handle(&box, testing::ModalKind::MessageBox, caption_text);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (auto& [button, id] : ids) {
        if (button == clicked)
            return id;
    }
    // Reached when the box closed without a click on one of the listed buttons.
    return buttons == MB_OK ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------------------
// Dialogs.

DialogWidget::DialogWidget(HWND handle, QWidget* parent)
    : QDialog(parent)
    , m_handle(handle)
{
}

// The id that Enter stands for when no push button has the focus. A dialog without a default
// button answers with IDOK, even if it has no button of that id.
static int default_button_id(HWND dialog)
{
    for (auto& [id, button] : dialog->dialog_buttons) {
        auto* push = qobject_cast<QPushButton*>(button.data());
        if (push && push->isDefault())
            return id;
    }
    return IDOK;
}

/// Enter presses the focused push button, else the default one; Escape asks to cancel.
static void dialog_key(HWND dialog, int vk)
{
    if (!live(dialog))
        return;
    if (vk == VK_ESCAPE) {
        // Sent whether or not the dialog has a Cancel button; the dialog procedure decides if the
        // dialog ends.
        send_message(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    int id = default_button_id(dialog);
    QWidget* focus = dialog->client ? dialog->client->focusWidget() : nullptr;
    // The focused button replaces the default: with OK as default and the focus on Cancel, Enter
    // sends IDCANCEL.
    for (auto& [button_id, button] : dialog->dialog_buttons) {
        if (button && button == focus && qobject_cast<QPushButton*>(button.data()))
            id = button_id;
    }
    send_message(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Takes Enter and Escape away from Qt and turns them into WM_COMMAND through dialog_key, the same
// message that a button click sends.
void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The Enter key of the keypad carries KeypadModifier, so that one is allowed; with Ctrl,
        // Shift or Alt the key is not treated as Enter.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        dialog_key(m_handle, VK_RETURN);
        event->accept();
        return;
    case Qt::Key_Escape:
        dialog_key(m_handle, VK_ESCAPE);
        event->accept();
        return;
    default: break;
    }
    // Neither Enter nor Escape may reach QDialog, which would close the box itself.
    QWidget::keyPressEvent(event);
}

// Qt's close is refused and becomes a WM_CLOSE message, so that the title bar's close button
// cannot take the dialog away behind the procedure's back.
void DialogWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
    send_message(m_handle, WM_CLOSE, 0, 0);
}

void dialog_quit_loop(HWND dialog)
{
    // The loop pointer is null before the loop starts, after it ends and in recorded runs; there
    // is nothing to quit then.
    if (dialog->dialog_loop)
        dialog->dialog_loop->quit();
}

// Second half of ending a dialog: EndDialog only sets the flag, and this call turns the flag into
// leaving the loop.
void dialog_check_end(HWND dialog)
{
    if (dialog->dialog_ended)
        dialog_quit_loop(dialog);
}

// Records the result and returns at once; the handle and widgets last until DialogBoxParam or
// recorded_dialog retires them, so the procedure may go on using them. A second call before that
// replaces the result. Message and file boxes are refused, as their handles are of another kind.
bool EndDialog(HWND dialog, LRESULT result)
{
    if (!live(dialog) || dialog->kind != WindowKind::Dialog)
        return false;
    dialog->dialog_ended = true;
    dialog->dialog_result = result;
    return true;
}

// Removes mnemonic marks from a label's text: "R&&D &Log" becomes "R&D Log".
static QString without_prefix(const std::string& text)
{
    QString s = text_from_bytes(text.c_str(), -1);
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The character after '&' is copied without being looked at, which is how "&&" yields one
        // '&'.
        if (s.at(i) == u'&' && i + 1 < s.size()) {
            ++i;
            out.append(s.at(i));
            continue;
        }
        // Only a '&' at the very end gets here; it is dropped.
        if (s.at(i) == u'&')
            continue;
        out.append(s.at(i));
    }
    return out;
}

/// Builds the dialog's widgets from its template; returns the dialog's handle.
static HWND build_dialog(const DialogTemplate& tpl, HWND owner, DLGPROC procedure)
{
    HWND h = new_handle(WindowKind::Dialog);
    h->dialog_procedure = procedure;
    h->parent = nullptr;
    h->name = tpl.caption;
    h->style = tpl.style;
    auto* widget = new DialogWidget(h, owner_widget(owner));
    h->frame = widget;
    h->client = widget;
    widget->setWindowTitle(text_from_bytes(tpl.caption.c_str(), -1));
    QFont font = QApplication::font();
    if (tpl.font_points > 0)
        font.setPointSize(tpl.font_points);
    widget->setFont(font);
    // Dialog units: a quarter of the font's average character width, an eighth of its
    // height; the average is taken over the alphabet in both cases, rounded, as
    // dialog layouts were measured.
    QFontMetrics fm(font);
    // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. With a width of 364 pixels: 364 / 26 = 14, (14 + 1) / 2 = 7.
    int alphabet = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    int base_x = std::max(1, (alphabet / 26 + 1) / 2);
    int base_y = std::max(1, fm.height());
    // Multiplied before dividing, to lose only the final fraction: with base_x 7, 50 units are 350
    // / 4 = 87 pixels.
    auto px = [&](int du) { return du * base_x / 4; };
    auto py = [&](int du) { return du * base_y / 8; };
    QWidget* first_tab_stop = nullptr;
    for (auto& item : tpl.items) {
        QRect geometry(px(item.x), py(item.y), px(item.width), py(item.height));
        if (item.kind == ControlKind::PushButton) {
            auto* button = new QPushButton(text_from_bytes(item.text.c_str(), -1), widget);
            button->setGeometry(geometry);
            // Qt makes buttons in a dialog auto-default, which moves the default to whichever has
            // the focus. Turned off, the default stays where the template put it, and dialog_key
            // handles the focused button itself.
            button->setAutoDefault(false);
            button->setDefault(item.style & BS_DEFPUSHBUTTON);
            // Without WS_TABSTOP the Tab key skips the button, but a click still gives it the
            // focus.
            button->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
            int id = item.id;
            QObject::connect(button, &QPushButton::clicked, widget,
                [h, id] { send_message(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
            h->dialog_buttons.emplace_back(id, button);
            if ((item.style & WS_TABSTOP) && !first_tab_stop)
                first_tab_stop = button;
            continue;
        }
        // Every item that is not a push button becomes a label. Button texts keep their '&', which
        // Qt reads as the mnemonic mark; a QLabel of plain text would show it.
        QString text = (item.style & SS_NOPREFIX) ? text_from_bytes(item.text.c_str(), -1) : without_prefix(item.text);
        auto* label = new QLabel(text, widget);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(geometry);
        label->setWordWrap(true);
        Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
        if ((item.style & 0x03) == SS_CENTER)
            align = Qt::AlignTop | Qt::AlignHCenter;
        else if ((item.style & 0x03) == SS_RIGHT)
            align = Qt::AlignTop | Qt::AlignRight;
        label->setAlignment(align);
    }
    widget->setFixedSize(px(tpl.width), py(tpl.height));
    // Kept as a property for first_tab_stop(), which reads it back under the same name; null when
    // no button is a tab stop.
    widget->setProperty("duoscan_first_tab_stop", QVariant::fromValue(static_cast<QObject*>(first_tab_stop)));
    return h;
}

static QWidget* first_tab_stop(HWND dialog)
{
    return qobject_cast<QWidget*>(dialog->client->property("duoscan_first_tab_stop").value<QObject*>());
}

// Runs a dialog without showing it: the widgets are built and the procedure gets WM_INITDIALOG as
// in a real run, then scripted steps take the place of the user. No loop, focus handling or modal
// hook is involved.
static LRESULT recorded_dialog(
    const std::string& name, const DialogTemplate& tpl, HWND owner, DLGPROC procedure, LPARAM param)
{
    auto& g = global();
    testing::ModalCall call;
    call.kind = testing::ModalKind::Dialog;
    call.owner = owner;
    call.caption = tpl.caption;
    call.template_name = name;
    for (auto& item : tpl.items)
        call.texts.push_back(item.text);
    std::vector<testing::DialogStep> steps;
    // The script is taken off the queue before the procedure runs, so a dialog opened from within
    // this one takes the next script.
    if (!g.recorder->dialog_scripts.empty()) {
        steps = std::move(g.recorder->dialog_scripts.front());
        g.recorder->dialog_scripts.pop_front();
    }
    HWND h = build_dialog(tpl, owner, procedure);
    // The procedure may end the dialog here already; then no step is used.
    send_message(h, WM_INITDIALOG, 0, param);
    std::size_t used = 0;
    // The step that ends the dialog is counted: if Enter ends it in a script of Enter and Escape,
    // used is 1.
    while (!h->dialog_ended && used < steps.size()) {
        auto& step = steps[used++];
        switch (step.kind) {
        case testing::DialogStep::Kind::Enter: dialog_key(h, VK_RETURN); break;
        case testing::DialogStep::Kind::Escape: dialog_key(h, VK_ESCAPE); break;
        case testing::DialogStep::Kind::Close: send_message(h, WM_CLOSE, 0, 0); break;
        case testing::DialogStep::Kind::Click:
            // An id that no button has uses up the step without effect.
            for (auto& [id, button] : h->dialog_buttons) {
                if (id == step.button_id && button)
                    static_cast<QPushButton*>(button.data())->click();
            }
            break;
        }
    }
    call.ended = h->dialog_ended;
    call.steps_used = used;
    // -1 also stands for a script that ran out before the procedure called EndDialog.
    call.result = h->dialog_ended ? h->dialog_result : -1;
    retire_handle(h);
    // Noted only now that the dialog is over, so a nested box appears in the list before the
    // dialog that opened it.
    g.recorder->calls.push_back(call);
    return call.result;
}

// Returns the value given to EndDialog, or -1 when the name or procedure is null, the template is
// not registered, or the dialog closed without EndDialog. The name is looked up in lower case.
LRESULT DialogBoxParam(HINSTANCE, const char* template_name, HWND owner, DLGPROC procedure, LPARAM init_param)
{
    if (!template_name || !procedure)
        return -1;
    auto& g = global();
    auto it = g.dialog_resources.find(lower(template_name));
    if (it == g.dialog_resources.end())
        return -1;
    // A copy, so that the dialog does not depend on the resource table while its procedure runs.
    const DialogTemplate tpl = it->second;
    if (g.recorder)
        return recorded_dialog(template_name, tpl, owner, procedure, init_param);

    // Made before the dialog exists, to remember the focus from before it, and destroyed after
    // retire_handle, to give it back last.
    ModalScope scope(owner);
    HWND h = build_dialog(tpl, owner, procedure);
    QWidget* widget = h->client;
    // A nonzero answer asks for the default focus, the first tab stop; with zero the focus stays
    // as the procedure left it.
    if (send_message(h, WM_INITDIALOG, 0, init_param) && live(h)) {
        if (QWidget* first = first_tab_stop(h))
            first->setFocus(Qt::OtherFocusReason);
    }
    // A dialog ended during WM_INITDIALOG is never shown.
    if (live(h) && !h->dialog_ended) {
        widget->setWindowModality(Qt::ApplicationModal);
        widget->show();
        widget->activateWindow();
        QEventLoop loop;
        h->dialog_loop = &loop;
        schedule_modal_hook(testing::ModalKind::Dialog, h);
        // Showing and activating may already have run the procedure. An EndDialog from there found
        // no loop to quit, and entering the loop now would wait for an end that has already
        // happened.
        if (!h->dialog_ended)
            loop.exec();
        // The loop is a local of this block, so the handle must not keep its address.
        h->dialog_loop = nullptr;
    }
    LRESULT result = h->dialog_ended ? h->dialog_result : -1;
    retire_handle(h);
    return result;
}

LRESULT DialogBox(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC procedure)
{
    return DialogBoxParam(instance, template_name, owner, procedure, 0);
}

// ---------------------------------------------------------------------------
// File dialogs.

static std::vector<std::pair<std::string, std::string>> parse_filter(const std::string& block)
{
    // Splits a block of strings separated by NUL characters into description and pattern pairs:
    // "Text", "*.txt", "All", "*.*" gives two filters.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\0', start);
        if (end == std::string::npos)
            end = block.size();
        if (end == start)
            break; // the empty string that ends the list
        parts.push_back(block.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> filters;
    // A last description without a pattern is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.emplace_back(parts[i], parts[i + 1]);
    return filters;
}

/// A filter in Qt's form "Description (patterns)"; "*.*" matches every name.
static QString qt_filter(const std::pair<std::string, std::string>& filter)
{
    // Patterns are separated by semicolons in the input and by spaces for Qt: "C files" with "*.c;
    // *.h" becomes "C files (*.c *.h)".
    QStringList patterns;
    for (const QString& p : text_from_bytes(filter.second.c_str(), -1).split(u';', Qt::SkipEmptyParts)) {
        QString pattern = p.trimmed();
        patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    return text_from_bytes(filter.first.c_str(), -1) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Stores the path with the offsets of its name and extension, counted in bytes. For "/tmp/a.txt"
// the last slash is at 4 and the dot at 6, so file_offset is 5 and file_extension 7.
static void fill_result(OpenFileName* ofn, const std::string& path)
{
    ofn->file = path;
    auto slash = path.find_last_of('/');
    std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    ofn->file_offset = static_cast<std::int32_t>(name_start);
    auto dot = path.find_last_of('.');
    // A dot in a folder name does not count: in "/a.d/readme" the dot at 2 lies before the name at
    // 5, so the extension is 0, meaning none.
    ofn->file_extension = (dot != std::string::npos && dot >= name_start) ? static_cast<std::int32_t>(dot + 1) : 0;
}

static bool file_dialog(OpenFileName* ofn, bool save)
{
    if (!ofn)
        return false;
    auto& g = global();
    if (g.file_answers) {
        testing::FileDialogRequest request;
        request.save = save;
        request.flags = ofn->flags;
        request.initial_dir = ofn->initial_dir;
        request.filter = ofn->filter;
        request.filter_index = ofn->filter_index;
        request.title = ofn->title;
        request.file = ofn->file;
        g.file_answers->requests.push_back(request);
        // A request with no answer queued is counted as unexpected and treated like a cancelled
        // dialog.
        if (g.file_answers->answers.empty()) {
            ++g.file_answers->unexpected;
            return false;
        }
        auto answer = g.file_answers->answers.front();
        g.file_answers->answers.pop_front();
        // An empty answer stands for the user cancelling.
        if (!answer)
            return false;
        fill_result(ofn, *answer);
        return true;
    }

    QFileDialog dialog(owner_widget(ofn->owner));
    // Qt's own dialog is needed for the search for its "fileNameEdit" field below; a native dialog
    // has no such child.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!ofn->title.empty())
        dialog.setWindowTitle(text_from_bytes(ofn->title.c_str(), -1));
    else
        dialog.setWindowTitle(save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(ofn->flags & OFN_OVERWRITEPROMPT));
        if (!ofn->default_ext.empty())
            dialog.setDefaultSuffix(text_from_bytes(ofn->default_ext.c_str(), -1));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((ofn->flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // Folder picking applies to opening only and replaces the file mode just set.
    bool folders = !save && (ofn->flags & OFN_PICKFOLDERS);
    if (folders) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    QString directory = ofn->initial_dir.empty() ? QDir::currentPath() : QFile::decodeName(ofn->initial_dir.c_str());
    dialog.setDirectory(directory);
    auto filters = parse_filter(ofn->filter);
    QStringList names;
    for (auto& f : filters)
        if (!folders) // a folder has no name filter
            names << qt_filter(f);
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        // filter_index counts from 1 and is forced into range: with three filters 0 becomes 1 and
        // 9 becomes 3, giving list positions 0 and 2.
        int index = std::clamp(ofn->filter_index, 1, static_cast<int>(names.size()));
        dialog.selectNameFilter(names.at(index - 1));
    }
    if (!ofn->file.empty()) {
        QString proposed = QFile::decodeName(ofn->file.c_str());
        dialog.selectFile(proposed);
        // A file in a missing folder Qt proposes by its path from the folder it
        // shows instead, without the leading "/" (a failed load's path): such a
        // file is proposed whole.
        QFileInfo info(proposed);
        auto* name_edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (info.isAbsolute() && !info.dir().exists() && name_edit)
            name_edit->setText(proposed);
    }

    // The inner block ends both scopes before the result is read, so the focus is back and the
    // handle dead, while the dialog still exists to be asked for its selection.
    int accepted = 0;
    {
        ModalScope scope(ofn->owner);
        BoxScope handle(&dialog, save ? testing::ModalKind::SaveFile : testing::ModalKind::OpenFile);
        accepted = dialog.exec();
    }
    // On cancel ofn stays as the caller filled it, filter_index included.
    if (accepted != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString chosen = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    // encodeName gives the bytes that the file system uses for the name, matching decodeName on
    // the way in.
    fill_result(ofn, QFile::encodeName(chosen).toStdString());
    // Back to counting from 1; a filter not found in the list would give 0. When a folder is
    // picked there are no names and the index is left alone.
    if (!names.isEmpty())
        ofn->filter_index = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool GetOpenFileName(OpenFileName* ofn)
{
    return file_dialog(ofn, false);
}

bool GetSaveFileName(OpenFileName* ofn)
{
    return file_dialog(ofn, true);
}

} // namespace platform
