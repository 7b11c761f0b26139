#include "window/main_window.h"

#include "push/push_delivery_notice.h"
#include "push/push_permission_prompt.h"
#include "window/desktop_identity.h"
#include "window/storage_notice.h"
#include "window/window_geometry.h"
#ifdef ORDALIS_HAVE_WAYLAND
#include "window/wayland_usable_area.h"
#endif

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// The window's own QML types, known before any window is loaded: whoever
// shows the window links this file.
void registerWindowTypes()
{
    qmlRegisterSingletonType<PushPermissionPrompt>(
        "Ordalis.Host.Push", 1, 0, "PushPermissionPrompt",
        [](QQmlEngine *engine, QJSEngine *scripts) { return PushPermissionPrompt::create(engine, scripts); });
    qmlRegisterSingletonType<StorageNotice>(
        "Ordalis.Host.Window", 1, 0, "StorageNotice",
        [](QQmlEngine *engine, QJSEngine *scripts) { return StorageNotice::create(engine, scripts); });
    qmlRegisterSingletonType<PushDeliveryNotice>(
        "Ordalis.Host.Push", 1, 0, "PushDeliveryNotice",
        [](QQmlEngine *engine, QJSEngine *scripts) { return PushDeliveryNotice::create(engine, scripts); });
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(registerWindowTypes)

MainWindow::MainWindow(QQuickWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    if (!m_window)
        return;
    // The window manager reads the window's class when it maps the window:
    // it is named as soon as it exists, before it shows.
    m_window->installEventFilter(this);
    if (m_window->handle())
        nameTheWindowForTheDesktop(*m_window);
#ifdef ORDALIS_HAVE_WAYLAND
    // Qt's available area on Wayland is the whole output.
    if (QGuiApplication::platformName().startsWith("wayland"_L1))
        m_compositorUsableSize = waylandMaximisedSize();
#endif
    m_window->setMinimumSize(QSize(kMinimumWidth, kMinimumHeight));
    mtAjustarAlto();
    // Once more after the window system has had a turn: frame margins are
    // only known once the window is mapped.
    QTimer::singleShot(0, this, &MainWindow::fitDuringSetUp);
    connect(m_window, &QWindow::screenChanged, this, &MainWindow::fitDuringSetUp);
    // Maximised, full screen or minimised before the frame came: the user's
    // choice stands.
    connect(m_window, &QWindow::windowStateChanged, this, [this] {
        if (m_window->windowStates() != Qt::WindowNoState)
            m_awaitingFrame = false;
    });
    auto *fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), m_window);
    connect(fullScreen, &QShortcut::activated, this, &MainWindow::toggleFullScreen);
    // Shown once named, shaped and placed: its first frame is the right one.
    m_window->setVisible(true);
}

void MainWindow::mtAjustarAlto()
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = m_window->frameMargins();
    QRect visible = screen->availableGeometry();
    if (m_compositorUsableSize)
        visible.setSize(m_compositorUsableSize->boundedTo(visible.size()));
    const int frameHeight = frame.top() + frame.bottom();
    const int frameWidth = frame.left() + frame.right();
    const WindowPlacement placement = ordalis::mtAjustarAlto(QRectF(visible), frameHeight, frameWidth);
    // On a screen too short for the minimum the shape still holds and the
    // whole window is on screen: the minimum gives way to it.
    const QSize content = placement.contentSize.toSize();
    m_window->setMinimumSize(
        QSize(std::min(kMinimumWidth, content.width()), std::min(kMinimumHeight, content.height())));
    m_window->resize(content);
    m_window->setFramePosition(placement.frameOrigin.toPoint());
    // Fitted with the real frame: the set-up is over.
    if (!frame.isNull())
        m_awaitingFrame = false;
}

void MainWindow::toggleFullScreen()
{
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() ^ Qt::WindowFullScreen);
}

void MainWindow::fitDuringSetUp()
{
    if (m_window && m_awaitingFrame && m_window->windowStates() == Qt::WindowNoState)
        mtAjustarAlto();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        nameTheWindowForTheDesktop(*m_window);
    // The window manager reports its frame with the move or expose that
    // follows framing the window: the one fit that takes it into account
    // comes a turn later, outside the event.
    const bool framed = event->type() == QEvent::Move || event->type() == QEvent::Expose;
    if (watched == m_window && framed && m_awaitingFrame && !m_window->frameMargins().isNull())
        QTimer::singleShot(0, this, &MainWindow::fitDuringSetUp);
    return false;
}

} // namespace ordalis
