// SPDX-License-Identifier: MIT
// Modal boxes: recorded and real message boxes, dialogs from a template with the
// Enter and Escape rules, messages dispatched while a box is up, and the file
// dialogs' answer queue and options.
#include "test_window.h"

#include "platform/qt/qt_access.h"
#include "platform/test_input.h"

#include "temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

// Exercises modal calls in two ways. With a ModalRecorder or FileDialogAnswers in scope, calls are
// answered from what the test queued beforehand, and the test then inspects what was recorded.
// Without one, a hook set by set_modal_hook receives the real box while the modal call is still
// blocking, reads the Qt widget behind it and closes it by key, click or reject, which lets the
// call return. Hooks capture test locals by reference, so they are cleared before those locals go
// away. Dialog tests share one template, registered anew by the fixture, and one dialog procedure.
constexpr const char* INFO_DIALOG = "INFO_DIALOG";

// Counts WM_INITDIALOG messages. It lives at namespace scope because the dialog procedure is a
// plain function that captures nothing, and SetUp zeroes it so that counts do not carry over
// between tests.
int info_inits = 0;

// Ends the dialog for IDOK only. Any other command, IDCANCEL included, returns 0 as not handled,
// and the tests of Escape and Close depend on that: adding a cancel branch here would make the box
// close where they expect it to stay open.
LRESULT info_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: ++info_inits; return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // The 0 given here becomes DialogBox's return value, which keeps a proper end distinct
            // from the -1 of a dialog that did not end or was not found.
            EndDialog(dialog, 0);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

class Dialogs : public TestWindows {
protected:
    void SetUp() override
    {
        TestWindows::SetUp();
        info_inits = 0;
        DialogTemplate tpl;
        tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        tpl.x = 132;
        tpl.y = 96;
        tpl.width = 183;
        tpl.height = 111;
        tpl.caption = "About TEST";
        tpl.font_name = "MS Sans Serif";
        // The order matters: the recorded texts are compared in this order, and the labels of the
        // real dialog as well. BS_DEFPUSHBUTTON is what lets Enter press OK. SS_NOPREFIX keeps the
        // ampersand of "R&D kept" as a character instead of a mnemonic mark.
        tpl.items = {
            { ControlKind::PushButton, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 67, 88, 50, 14, "OK" },
            { ControlKind::Static, SS_CENTER | WS_GROUP, -1, 64, 11, 55, 13, "TEST  1.2" },
            { ControlKind::Static, SS_CENTER | SS_NOPREFIX, -1, 32, 38, 122, 14, "R&D kept" },
        };
        RegisterDialogResource(INFO_DIALOG, tpl);
    }
};

TEST_F(Dialogs, RecordedMessageBoxesKeepCaptionTextAndStyle)
{
    pt::ModalRecorder recorder;
    // Only one answer is queued for two boxes. The first call returns it, though an MB_OK box has
    // no Cancel button; the second finds none left and gets IDOK.
    recorder.answer_message_box(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Error opening file", "Error", MB_OK | MB_ICONSTOP), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "careful", "Warning", MB_OK | MB_ICONEXCLAMATION), IDOK);
    ASSERT_EQ(recorder.calls().size(), 2u);
    auto& first = recorder.calls()[0];
    EXPECT_EQ(first.kind, pt::ModalKind::MessageBox);
    EXPECT_EQ(first.owner, nullptr);
    EXPECT_EQ(first.caption, "Error");
    EXPECT_EQ(first.text, "Error opening file");
    // MB_OK is 0, so the recorded style is the icon's bits alone: 0x10 for stop here, 0x30 for
    // exclamation below.
    EXPECT_EQ(first.style, 0x10u);
    EXPECT_EQ(recorder.calls()[1].style, 0x30u);
}

// Given a real message box, we should see its caption and icon, and Escape close it.
TEST_F(Dialogs, RealMessageBoxShowsIconAndClosesWithEscape)
{
    HWND main = make_main();
    pump(main);
    // Each case pairs an icon with a different closing key. Both must yield IDOK, because a box
    // whose only button is OK reports OK for Escape too. The id doubles as the caption to look
    // for.
    struct Case {
        const char* id;
        UINT style;
        QMessageBox::Icon icon;
        int key;
    } cases[] = {
        { "stop", MB_OK | MB_ICONSTOP, QMessageBox::Critical, VK_ESCAPE },
        { "exclamation", MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning, VK_RETURN },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Runs while MessageBox below is blocking, and the key click is what ends that call. An
        // ASSERT in here leaves only the lambda, so the checks after the call still run; caption
        // and icon start at values no case expects, which exposes a hook that did not get that
        // far.
        pt::set_modal_hook([&](pt::ModalKind kind, HWND box) {
            ASSERT_EQ(kind, pt::ModalKind::MessageBox);
            auto* qbox = qobject_cast<QMessageBox*>(qt::widget_of(box));
            ASSERT_NE(qbox, nullptr);
            caption = qbox->windowTitle();
            icon = qbox->icon();
            pt::key_click(box, c.key);
        });
        EXPECT_EQ(MessageBox(nullptr, "text", c.id, c.style), IDOK);
        pt::set_modal_hook(nullptr);
        EXPECT_EQ(caption, QString::fromLatin1(c.id));
        EXPECT_EQ(icon, c.icon);
    }
    // The keyboard comes back to the main window.
    log().seen.clear();
    // With the log emptied just before, a count of exactly one shows that this key reached the
    // main window.
    pt::key_click(main, VK_DOWN);
    pump(main);
    EXPECT_EQ(log().of(WM_KEYDOWN, main).size(), 1u);
}

TEST_F(Dialogs, RecordedDialogFollowsEnterAndEscapeRules)
{
    pt::ModalRecorder recorder;
    using Step = pt::DialogStep;
    // One script for each of the three DialogBox calls below, used in order. The first runs out
    // with the box still open, so its call returns -1 and is recorded as not ended.
    recorder.script_dialog({ Step { Step::Kind::Escape } });
    // The box ends at the third step, the first Enter; the second Enter is surplus, there to show
    // that steps after the end are not used.
    recorder.script_dialog({ Step { Step::Kind::Escape }, Step { Step::Kind::Close }, Step { Step::Kind::Enter },
        Step { Step::Kind::Enter } });
    recorder.script_dialog({ Step { Step::Kind::Click, IDOK } });
    EXPECT_EQ(DialogBox(nullptr, INFO_DIALOG, nullptr, info_dialog_proc), -1);
    EXPECT_EQ(DialogBox(nullptr, INFO_DIALOG, nullptr, info_dialog_proc), 0);
    EXPECT_EQ(DialogBox(nullptr, INFO_DIALOG, nullptr, info_dialog_proc), 0);
    ASSERT_EQ(recorder.calls().size(), 3u);
    auto& escaped = recorder.calls()[0];
    EXPECT_FALSE(escaped.ended) << "Escape does not close a box without a cancel action";
    EXPECT_EQ(escaped.caption, "About TEST");
    EXPECT_EQ(escaped.template_name, INFO_DIALOG);
    EXPECT_EQ(escaped.texts, (std::vector<std::string> { "OK", "TEST  1.2", "R&D kept" }));
    EXPECT_TRUE(recorder.calls()[1].ended);
    EXPECT_EQ(recorder.calls()[1].steps_used, 3u) << "Escape and Close are ignored, Enter presses OK";
    EXPECT_TRUE(recorder.calls()[2].ended);
    // One initialisation for each of the three dialogs run so far. The unknown name below also
    // gives -1, but without a dialog to initialise.
    EXPECT_EQ(info_inits, 3);
    EXPECT_EQ(DialogBox(nullptr, "NO_SUCH_DIALOG", nullptr, info_dialog_proc), -1);
}

// Given the real dialog, we should see Escape leave it open and Enter close it,
// with real key events, and its controls laid out from the template.
TEST_F(Dialogs, RealDialogClosesWithEnterNotEscape)
{
    HWND main = make_main();
    pump(main);
    bool open_after_escape = false;
    QString static_text;
    bool ok_is_default = false;
    // Posted but not pumped, so the message is still waiting when the dialog opens and only the
    // dialog's own loop can deliver it before the hook looks.
    PostMessage(main, WM_USER, 5, 0);
    int user_seen_inside = -1;
    pt::set_modal_hook([&](pt::ModalKind kind, HWND box) {
        ASSERT_EQ(kind, pt::ModalKind::Dialog);
        // Counted inside the hook, since a count taken after the dialog closed could not tell
        // which loop dispatched the message. The initial -1 would mean that the hook did not run.
        user_seen_inside = static_cast<int>(log().of(WM_USER, main).size());
        QWidget* widget = qt::widget_of(box);
        auto labels = widget->findChildren<QLabel*>();
        for (auto* label : labels)
            static_text += label->text() + u'|';
        auto* ok = widget->findChild<QPushButton*>();
        ok_is_default = ok && ok->isDefault();
        pt::key_click(box, VK_ESCAPE);
        // Must be read between the two keys: Enter closes the box, after which the question can no
        // longer be asked.
        open_after_escape = IsWindow(box) && widget->isVisible();
        pt::key_click(box, VK_RETURN);
    });
    LRESULT result = -2;
    // DialogBox is started from within the main window's handling of RUN_INSIDE, as a program
    // would do from a command, so the modal loop is nested in a message already being handled. The
    // initial -2 is a value the dialog does not return, so it would reveal that the call was not
    // made.
    log().inside = [&] { result = DialogBox(nullptr, INFO_DIALOG, main, info_dialog_proc); };
    SendMessage(main, RUN_INSIDE, 0, 0);
    pt::set_modal_hook(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(open_after_escape);
    EXPECT_TRUE(ok_is_default);
    EXPECT_EQ(static_text, QStringLiteral("TEST  1.2|R&D kept|"));
    EXPECT_EQ(user_seen_inside, 1) << "the box's loop dispatches what was posted";
}

TEST_F(Dialogs, FileDialogAnswersAreTakenInOrder)
{
    // Three answers serve four calls, and open and save draw from the same queue. The last call
    // finds it empty: it returns false and counts as unexpected, yet is still recorded as a
    // request.
    pt::FileDialogAnswers answers;
    answers.choose("/home/user/src/prog.c");
    answers.cancel();
    answers.choose("/home/user/noext");
    OpenFileName ofn;
    // The length is given because the text holds zero bytes, at the first of which a plain
    // conversion would stop. Each name and pattern counts with its terminator: 20 + 21 + 23 = 64.
    // Change it along with the text.
    ofn.filter = std::string("All files (*.*)\0*.*\0C programs (*.c)\0*.c\0Header files (*.h)\0*.h\0\0", 64);
    ofn.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    ofn.initial_dir = "/home/user";
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(ofn.file, "/home/user/src/prog.c");
    // Offsets are zero-based: "/home/user/src/" takes 15 characters, so the name starts at 15 and
    // the extension, after the dot, at 20. For "/home/user/noext" the name starts at 11, and an
    // extension offset of 0 stands for no extension.
    EXPECT_EQ(ofn.file_offset, 15);
    EXPECT_EQ(ofn.file.substr(static_cast<std::size_t>(ofn.file_extension)), "c");
    OpenFileName before = ofn;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(ofn.file, before.file) << "a cancel changes nothing";
    ofn.flags = OFN_OVERWRITEPROMPT;
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(ofn.file_offset, 11);
    EXPECT_EQ(ofn.file_extension, 0);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(answers.unexpected(), 1u);
    ASSERT_EQ(answers.requests().size(), 4u);
    // 0x1000 + 0x800 + 0x8, the three flags set for the first call. The request keeps them
    // although ofn.flags was overwritten before the save.
    EXPECT_EQ(answers.requests()[0].flags, 0x1808u);
    EXPECT_EQ(answers.requests()[0].initial_dir, "/home/user");
    EXPECT_EQ(answers.requests()[0].filter, ofn.filter);
    EXPECT_TRUE(answers.requests()[2].save);
}

// Given the real dialogs, we should see the record's directory, filters and
// overwrite rule reach them; a cancel returns false.
TEST_F(Dialogs, RealFileDialogsTakeTheRecord)
{
    struct Case {
        const char* id;
        bool save;
        std::uint32_t flags;
        bool confirm_overwrite;
        QFileDialog::FileMode mode;
    } cases[] = {
        { "open", false, 0x1808, true, QFileDialog::ExistingFile },
        { "save asking", true, OFN_OVERWRITEPROMPT, true, QFileDialog::AnyFile },
        { "save not asking", true, 0, false, QFileDialog::AnyFile },
    };
    ScopedTempDir initial;
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        QString directory;
        QStringList filters;
        bool confirm = false;
        // Directory is a mode no case expects, so an unset value cannot pass for a right one.
        QFileDialog::FileMode mode = QFileDialog::Directory;
        pt::set_modal_hook([&](pt::ModalKind, HWND box) {
            auto* dialog = qobject_cast<QFileDialog*>(qt::widget_of(box));
            ASSERT_NE(dialog, nullptr);
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            confirm = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            mode = dialog->fileMode();
            dialog->reject();
        });
        OpenFileName ofn;
        // Two pairs with their terminators, 20 + 21 = 41 bytes. The pattern is appended to the
        // name in Qt's form, and "*.*" turns into "*", which in Qt also matches names without a
        // dot.
        ofn.filter = std::string("All files (*.*)\0*.*\0C programs (*.c)\0*.c\0\0", 41);
        ofn.flags = c.flags;
        ofn.initial_dir = initial.path().string();
        EXPECT_FALSE(c.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn));
        pt::set_modal_hook(nullptr);
        EXPECT_EQ(directory, QDir(QString::fromStdString(ofn.initial_dir)).absolutePath());
        EXPECT_EQ(
            filters, (QStringList { QStringLiteral("All files (*.*) (*)"), QStringLiteral("C programs (*.c) (*.c)") }));
        EXPECT_EQ(confirm, c.confirm_overwrite);
        EXPECT_EQ(mode, c.mode);
    }
}

// Given the real dialogs with a name typed as the user would, we should get the
// full path back; saving over an existing file only after agreeing to replace it.
TEST_F(Dialogs, RealFileDialogsReturnTheTypedPath)
{
    ScopedTempDir dir;
    std::string existing = dir.write("left.txt", "");

    int replace_questions = 0;
    // Captured by reference, so changing it between the two save calls changes what the same hook
    // answers.
    QMessageBox::StandardButton replace_answer = QMessageBox::No;
    pt::set_modal_hook([&](pt::ModalKind, HWND box) {
        auto* dialog = qobject_cast<QFileDialog*>(qt::widget_of(box));
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // The replace question is a box of its own, up while Return is being handled.
        auto* answer = new QTimer(dialog);
        // Return blocks in the question's own event loop, so the reply has to come from a timer
        // firing inside that loop. The timer pointer is captured by value because it is a local of
        // the hook, and the timer belongs to the dialog, so it goes when the dialog does.
        QObject::connect(answer, &QTimer::timeout, [&, answer] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++replace_questions;
                question->button(replace_answer)->click();
                answer->stop();
            }
        });
        answer->start(20);
        QTest::keyClicks(edit, QStringLiteral("left.txt"));
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) // the replace question was refused
            dialog->reject();
    });
    OpenFileName ofn;
    ofn.initial_dir = dir.path().string();
    ofn.flags = 0x1808;
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(ofn.file, existing);
    // The offset points just past the last slash, so the part before it is the folder with its
    // slash.
    EXPECT_EQ(ofn.file.substr(0, static_cast<std::size_t>(ofn.file_offset)), ofn.initial_dir + "/");

    ofn.flags = OFN_OVERWRITEPROMPT;
    replace_answer = QMessageBox::No;
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // Still one after both an open and a save, which also shows that opening the existing file
    // asked nothing.
    EXPECT_EQ(replace_questions, 1);
    replace_answer = QMessageBox::Yes;
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(replace_questions, 2);
    EXPECT_EQ(ofn.file, existing);
    pt::set_modal_hook(nullptr);
}

// Given a record proposing a file (as after a failed load), we should see the
// dialog propose it: by its name in its own folder, whole when that folder is
// missing (Qt's own proposal then lost the leading "/").
TEST_F(Dialogs, RealOpenDialogProposesTheRecordsFile)
{
    ScopedTempDir dir;
    const std::string folder = dir.path().string();
    // What decides is whether the file's folder exists, not the file: missing.txt is absent in
    // 19.1 too, yet is proposed by name. In 19.4 the file's own folder exists, so the name alone
    // is proposed although initial_dir is another one.
    struct Case {
        const char* id;
        std::string initial_dir, file;
        std::string proposed;
    } cases[] = {
        { "19.1 in its folder", folder, folder + "/missing.txt", "missing.txt" },
        { "19.2 the folder is missing", "/nonexistent", "/nonexistent/missing.txt", "/nonexistent/missing.txt" },
        { "19.3 no folder, the file's is missing", "", "/nonexistent/missing.txt", "/nonexistent/missing.txt" },
        { "19.4 another folder than the file's", "/", folder + "/x.txt", "x.txt" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        QString proposed;
        pt::set_modal_hook([&](pt::ModalKind, HWND box) {
            auto* dialog = qobject_cast<QFileDialog*>(qt::widget_of(box));
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            proposed = edit->text();
            dialog->reject();
        });
        OpenFileName ofn;
        ofn.flags = 0x1808;
        ofn.initial_dir = c.initial_dir;
        ofn.file = c.file;
        EXPECT_FALSE(GetOpenFileName(&ofn));
        pt::set_modal_hook(nullptr);
        EXPECT_EQ(proposed.toStdString(), c.proposed);
    }
}

} // namespace
} // namespace platform_test
