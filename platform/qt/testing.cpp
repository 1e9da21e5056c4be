// SPDX-License-Identifier: MIT
// The test seams: the modal recorder, queued file-dialog answers, the modal
// hook, on-screen pixels of a window, metric and default-size overrides, DrawText
// held to its general path, and running the loop until it is idle.
#include "platform/testing.h"

#include "platform/qt/platform_internal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cassert>

namespace platform::testing {

// The recorder, the file answers and the scoped overrides change the shared global record in their
// constructors and undo it in their destructors, so a test holds them by scope. Recorder and file
// answers allow one instance at a time, since their methods reach their state through the one
// global pointer. The metric, text-path and poison overrides put back the value they found and so
// nest when they end in reverse order. run_pending drives the message queue, and grab_window reads
// back what is on the screen.
ModalRecorder::ModalRecorder()
{
    assert(!global().recorder && "only one ModalRecorder at a time");
    global().recorder = new RecorderState;
}

ModalRecorder::~ModalRecorder()
{
    delete global().recorder;
    global().recorder = nullptr;
}

void ModalRecorder::answer_message_box(int button)
{
    global().recorder->message_box_answers.push_back(button);
}

void ModalRecorder::script_dialog(std::vector<DialogStep> steps)
{
    global().recorder->dialog_scripts.push_back(std::move(steps));
}

void ModalRecorder::choose_popup_command(int command)
{
    global().recorder->popup_commands.push_back(command);
}

const std::vector<ModalCall>& ModalRecorder::calls() const
{
    return global().recorder->calls;
}

void ModalRecorder::clear()
{
    global().recorder->calls.clear();
}

FileDialogAnswers::FileDialogAnswers()
{
    assert(!global().file_answers && "only one FileDialogAnswers at a time");
    global().file_answers = new FileAnswerState;
}

FileDialogAnswers::~FileDialogAnswers()
{
    delete global().file_answers;
    global().file_answers = nullptr;
}

void FileDialogAnswers::choose(std::string path)
{
    global().file_answers->answers.emplace_back(std::move(path));
}

void FileDialogAnswers::cancel()
{
    // An empty optional in the same list as the chosen paths, so choices and cancellations keep
    // the order in which the test gave them.
    global().file_answers->answers.emplace_back(std::nullopt);
}

std::size_t FileDialogAnswers::pending() const
{
    return global().file_answers->answers.size();
}

std::size_t FileDialogAnswers::unexpected() const
{
    return global().file_answers->unexpected;
}

const std::vector<FileDialogRequest>& FileDialogAnswers::requests() const
{
    return global().file_answers->requests;
}

ModalHook set_modal_hook(ModalHook hook)
{
    auto previous = std::move(global().modal_hook);
    global().modal_hook = std::move(hook);
    // The caller gets the old hook back so that it can restore it later.
    return previous;
}

Image grab_window(HWND hwnd)
{
    Image image;
    // An image without pixels is the answer for a dead, hidden or widgetless window, and below
    // when no picture can be taken.
    if (!live(hwnd) || !hwnd->client || !hwnd->client->isVisible())
        return image;
    QWidget* client = hwnd->client;
    QWidget* top = client->window();
    QWindow* window = top->windowHandle();
    if (!window || !window->screen())
        return image;
    // What the screen shows: the backing store (offscreen) or the X server's pixels.
    QPoint origin = client->mapTo(top, QPoint(0, 0));
    QPixmap pixmap
        = window->screen()->grabWindow(window->winId(), origin.x(), origin.y(), client->width(), client->height());
    QImage picture = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return image;
    // Device pixels may differ from logical ones; report logical pixels.
    if (picture.width() != client->width() || picture.height() != client->height())
        picture = picture.scaled(client->width(), client->height());
    image.width = picture.width();
    image.height = picture.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)
                + static_cast<std::size_t>(x)]
                = row[x] | 0xFF000000u;
    }
    return image;
}

std::optional<int> run_pending(HWND accel_window, HACCEL accel)
{
    auto& g = global();
    // A procedure that posts to itself forever would never let this return.
    for (int round = 0; round < 100000; ++round) {
        run_deferred_deletes();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // An empty queue does not yet mean idle: Qt's posted events may still bring new messages,
        // so they get another pass before the queue is believed.
        if (g.queue.empty()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (g.queue.empty()) {
            // A quit counts once the queue is empty, so messages still waiting run first. The flag
            // is taken down, or the next run would end with the same code.
            if (g.quit_posted) {
                g.quit_posted = false;
                return g.quit_code;
            }
            return std::nullopt;
        }
        // Copied and removed before the dispatch, because the procedure may post to the queue
        // itself.
        Message msg = g.queue.front();
        g.queue.pop_front();
        translate_and_dispatch(accel_window, accel, msg);
    }
    // Giving up after 100000 rounds gives the same result as an idle queue.
    return std::nullopt;
}

ScopedSystemMetric::ScopedSystemMetric(int index, int value)
    : m_index(index)
{
    auto& overrides = global().metric_overrides;
    // An override already in place is remembered: with 10 outside and 20 inside, the end of the
    // inner one brings back 10. Without one the entry is erased, and GetSystemMetrics asks Qt
    // again.
    if (auto it = overrides.find(index); it != overrides.end())
        m_previous = it->second;
    overrides[index] = value;
}

ScopedSystemMetric::~ScopedSystemMetric()
{
    auto& overrides = global().metric_overrides;
    if (m_previous)
        overrides[m_index] = *m_previous;
    else
        overrides.erase(m_index);
}

ScopedDefaultWindowSize::ScopedDefaultWindowSize(int width, int height)
    : m_previous_width(global().default_width)
    , m_previous_height(global().default_height)
{
    global().default_width = width;
    global().default_height = height;
    // Pinned, CreateWindow also moves a top-level window without a full position to 0, 0, so tests
    // do not depend on the window system's placement.
    global().default_size_pinned = true;
}

ScopedDefaultWindowSize::~ScopedDefaultWindowSize()
{
    global().default_width = m_previous_width;
    global().default_height = m_previous_height;
    global().default_size_pinned = false;
}

ScopedGeneralTextPath::ScopedGeneralTextPath()
    : m_previous(global().general_text_only)
{
    global().general_text_only = true;
}

ScopedGeneralTextPath::~ScopedGeneralTextPath()
{
    global().general_text_only = m_previous;
}

ScopedUnerasedPaintPoison::ScopedUnerasedPaintPoison(COLORREF colour)
    : m_previous(global().unerased_poison)
{
    global().unerased_poison = colour;
}

ScopedUnerasedPaintPoison::~ScopedUnerasedPaintPoison()
{
    global().unerased_poison = m_previous;
}

} // namespace platform::testing
