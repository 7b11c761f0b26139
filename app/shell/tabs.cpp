#include "tabs.h"

#include "base/app_log.h"
#include "perfil_scroll.h"
#include "web_view_warmup.h"

#include <QQuickWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
std::function<void()> &creationStep()
{
    static std::function<void()> step;
    return step;
}
} // namespace

void Tabs::setCreationStep(std::function<void()> step)
{
    creationStep() = std::move(step);
}

Tabs::Tabs(QObject *parent) : QObject(parent)
{
    if (creationStep())
        creationStep()();
    m_pushUrlListener = ScopedListener<NullableString>(mtPushUrlDestino(), [this] { mtOnPushUrlDestino(); });
    m_startPageWait.setSingleShot(true);
    m_startPageWait.setInterval(kStartPageWaitMs);
    connect(&m_startPageWait, &QTimer::timeout, this, &Tabs::markStartPageSettled);
    m_nextPageWait.setSingleShot(true);
    m_nextPageWait.setInterval(kNextPageWaitMs);
    connect(&m_nextPageWait, &QTimer::timeout, this, &Tabs::startNextPage);
    afterFirstFrame(this, [this] { mtWarmupWebView(); });
}

Tabs::~Tabs() = default;

void Tabs::mtOnUrlChangeGlobal(const QString &url)
{
    if (!m_modoInicialResuelto)
        return;
    m_currentUrl = url;
    emit redrawn();
}

void Tabs::mtMarcarModoInicialResuelto()
{
    if (m_modoInicialResuelto)
        return;
    m_modoInicialResuelto = true;
    emit modoInicialResueltoChanged();
    markStartPageSettled();
}

void Tabs::showBarBeforeMode(const QString &url)
{
    if (m_modoInicialResuelto)
        return;
    m_currentUrl = url;
    emit redrawn();
    markStartPageSettled();
}

void Tabs::pageReady(int index, std::function<void()> start)
{
    if (index < int(m_nextPage) || index >= int(m_pageStarts.size()) || !start)
        return;
    m_pageStarts[size_t(index)] = std::move(start);
    if (size_t(index) == m_nextPage && (m_nextPage == 0 || !m_nextPageWait.isActive()))
        startNextPage();
}

void Tabs::firstLoadAnswered(int index)
{
    if (index + 1 != int(m_nextPage) || !m_nextPageWait.isActive())
        return;
    m_nextPageWait.stop();
    startNextPage();
}

void Tabs::startNextPage()
{
    if (m_nextPage >= m_pageStarts.size() || !m_pageStarts[m_nextPage])
        return;
    const auto start = std::exchange(m_pageStarts[m_nextPage], {});
    ++m_nextPage;
    if (m_nextPage < m_pageStarts.size())
        m_nextPageWait.start();
    start();
}

void Tabs::onSwitchNegocio()
{
    m_switchNegocioSignal.bump();
    select(1);
}

void Tabs::onIrPerfil()
{
    select(1);
}

void Tabs::onIrExplorar()
{
    select(0);
}

void Tabs::onTabTap(int index)
{
    if (index != 0 && index != 1)
        return;
    if (index == m_selectedIndex && index == 0) {
        mtLog(u"SCROLL TOP: toque en menu Explorar"_s);
        m_scrollTopSignal.bump();
        return;
    }
    if (index == m_selectedIndex) {
        const auto &holder = perfilScrollSlot();
        if (holder && holder->scrollToTop)
            holder->scrollToTop();
        return;
    }
    select(index);
}

void Tabs::select(int index)
{
    m_selectedIndex = index;
    emit redrawn();
}

void Tabs::mtOnPushUrlDestino()
{
    const NullableString url = mtPushUrlDestino().value();
    if (!url || url->isEmpty())
        return;
    select(1);
    m_urlDestinoSignal.set(*url);
    mtPushUrlDestino().set(std::nullopt);
}

void Tabs::afterFirstFrame(QObject *context, std::function<void()> task)
{
    if (m_firstFrameDrawn && m_startPageSettled) {
        task();
        return;
    }
    m_frameTasks.push_back({context, std::move(task)});
}

void Tabs::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    disconnect(m_frameConnection);
    m_window = window;
    if (m_window && !m_firstFrameDrawn) {
        m_frameConnection =
            connect(m_window, &QQuickWindow::frameSwapped, this, &Tabs::firstFrameDrawn, Qt::QueuedConnection);
    }
    emit windowChanged();
}

void Tabs::firstFrameDrawn()
{
    if (m_firstFrameDrawn)
        return;
    m_firstFrameDrawn = true;
    disconnect(m_frameConnection);
    if (!m_startPageSettled)
        m_startPageWait.start();
    runFrameTasksIfDue();
}

void Tabs::markStartPageSettled()
{
    if (m_startPageSettled || m_settling)
        return;
    m_settling = true;
    // A turn later: the page that settled ends its own handling first (the
    // tab bar it resolves), and what waited for it comes after.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_startPageSettled = true;
            m_startPageWait.stop();
            emit startPageSettledChanged();
            runFrameTasksIfDue();
        },
        Qt::QueuedConnection);
}

void Tabs::runFrameTasksIfDue()
{
    if (!m_firstFrameDrawn || !m_startPageSettled)
        return;
    const auto tasks = std::exchange(m_frameTasks, {});
    for (const FrameTask &task : tasks) {
        if (task.context)
            task.run();
    }
}

void Tabs::mtWarmupWebView()
{
    const QString error = warmUpWebView(this);
    if (error.isEmpty())
        mtLog(u"WEBVIEW WARMUP: ok"_s);
    else
        mtLog(u"WEBVIEW WARMUP FAIL: "_s + error);
}

} // namespace ordalis
