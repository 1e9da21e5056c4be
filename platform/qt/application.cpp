// SPDX-License-Identifier: MIT
// The Application: the Qt application object with the style, palette and font
// pinned, the layer's process-wide state, the pointer tracker, and teardown that
// frees every window, menu and resource still held.
#include "platform/application.h"

#include "platform/qt/platform_internal.h"
#include "platform/qt/widgets_internal.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

static Global* the_global = nullptr;

Global& global()
{
    assert(the_global && "platform call before the Application exists");
    return *the_global;
}

bool have_global()
{
    return the_global != nullptr;
}

std::string lower(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

/// Follows the pointer through every mouse event, for GetCursorPos: on some
/// platforms (offscreen) QCursor::pos() does not follow synthetic input.
class CursorTracker : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            QPointF p = static_cast<QMouseEvent*>(event)->globalPosition();
            global().cursor_pos = Point { static_cast<int>(p.x()), static_cast<int>(p.y()) };
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

/// Fusion with scroll bars 17 pixels wide: title strips as high as a bar then hold
/// a row of the 17-pixel font, and bars keep the classic proportions.
class LayerStyle : public QProxyStyle {
public:
    LayerStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return SCROLL_BAR_EXTENT;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    static constexpr int SCROLL_BAR_EXTENT = 17;
};

/// The fixed-pitch font of every device context. Full hinting makes the advance
/// a whole number of pixels, so that columns stay aligned across a row.
static QFont pane_font()
{
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setPointSize(9);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setHintingPreference(QFont::PreferFullHinting);
    }
    // A character that the font lacks is looked up in these faces first (CJK
    // faces of fixed pitch, the first of them from scripts/install-deps), and only
    // then wherever fontconfig finds it: otherwise CJK text could come from any
    // face that claims the characters, or show as boxes. The list starts with the
    // face the font resolved to: an alias such as "monospace" is not resolved in a
    // list of families, and would give way to the CJK face for every character.
    QStringList families { QFontInfo(font).family() };
    families << QStringLiteral("WenQuanYi Micro Hei Mono") << QStringLiteral("Noto Sans Mono CJK SC")
             << QStringLiteral("WenQuanYi Zen Hei Mono");
    font.setFamilies(families);
    return font;
}

// Qt's raster painting splits a large fill or image conversion over the global
// thread pool and waits until every piece is done. A pool thread that fails to
// start (an address-space limit, each thread's stack) keeps the piece it was handed
// for ever, and the paint waits for ever. So the pool's threads are all started
// here, before the files take the address space, and kept for the whole run: few,
// on small stacks, never expiring, so that no paint ever needs a new one.
constexpr int PAINTING_THREADS = 4; // the most; parallel fills gain little beyond
constexpr unsigned PAINTING_STACK_BYTES = 512 << 10; // the fills and conversions need a few kilobytes

/// Starts the pool's threads; false when not every one of them started.
static bool start_painting_threads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    int count = std::clamp(QThread::idealThreadCount(), 1, PAINTING_THREADS);
    pool->setMaxThreadCount(count);
    pool->setStackSize(PAINTING_STACK_BYTES);
    pool->setExpiryTimeout(-1);
    // Each piece holds its thread until all have started, so that each gets a
    // thread of its own. Shared: a piece handed to a thread that never started is
    // never run, and must not outlive what it touches.
    struct Start {
        std::mutex mutex;
        std::condition_variable changed;
        int started = 0;
        bool released = false;
    };
    auto start = std::make_shared<Start>();
    for (int i = 0; i < count; ++i) {
        pool->start([start] {
            std::unique_lock lock(start->mutex);
            ++start->started;
            start->changed.notify_all();
            start->changed.wait(lock, [&] { return start->released; });
        });
    }
    std::unique_lock lock(start->mutex);
    bool all = start->changed.wait_for(lock, std::chrono::seconds(5), [&] { return start->started == count; });
    start->released = true;
    start->changed.notify_all();
    return all;
}

struct Application::State {
    std::unique_ptr<QApplication> app;
    std::vector<std::string> arguments;
    bool painting_threads = false; // every painting thread started
};

Application::Application(int& argc, char** argv)
    : m_state(std::make_unique<State>())
{
    assert(!the_global && "only one Application may exist");
    for (int i = 1; i < argc; ++i)
        m_state->arguments.emplace_back(argv[i]);
    m_state->app = std::make_unique<QApplication>(argc, argv);
    m_state->painting_threads = start_painting_threads();
    // Pixel output depends on the style: pin it, with its standard palette.
    QApplication::setStyle(new LayerStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Closing the last window must not end any loop; only WM_QUIT ends the program's.
    QApplication::setQuitOnLastWindowClosed(false);

    the_global = new Global;
    auto& g = *the_global;
    g.start_ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    g.text_font = std::make_unique<TextFont>(pane_font());
    g.pump = make_pump();
    auto* tracker = new CursorTracker;
    g.cursor_tracker = tracker;
    m_state->app->installEventFilter(tracker);
    register_system_classes();
}

Application::~Application()
{
    auto& g = global();
    SetCursor(nullptr);
    // Free every window without messages: the program has ended.
    for (auto& h : g.windows) {
        if (h->alive && !h->parent && h->frame && h->kind != WindowKind::Box)
            g.pending_deletes.push_back(h->frame);
        h->alive = false;
    }
    g.procedure_depth = 0;
    g.modal_depth = 0;
    flush_pending_deletes();
    delete_menus();
    delete_icons();
    m_state->app->removeEventFilter(g.cursor_tracker);
    delete g.cursor_tracker;
    delete g.pump;
    delete the_global;
    the_global = nullptr;
    m_state->app.reset();
}

HINSTANCE Application::instance() const
{
    return &global().instance;
}

const std::vector<std::string>& Application::arguments() const
{
    return m_state->arguments;
}

bool Application::started() const
{
    return m_state->painting_threads;
}

int run_program(int argc, char** argv, WinMainFunction win_main)
{
    Application application(argc, argv);
    if (!application.started())
        return 1;
    std::string command_line;
    for (auto& argument : application.arguments()) {
        if (!command_line.empty())
            command_line += ' ';
        command_line += argument;
    }
    return win_main(application.instance(), nullptr, command_line.c_str(), SW_SHOWNORMAL);
}

} // namespace platform
