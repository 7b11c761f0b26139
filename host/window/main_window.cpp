#include "window/main_window.h"

#include "push/push_permission_prompt.h"
#include "window/window_geometry.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace ordalis {

namespace {
// The window's own QML types, known before any window is loaded: whoever
// shows the window links this file.
void registerWindowTypes()
{
    qmlRegisterSingletonType<PushPermissionPrompt>(
        "Ordalis.Host.Push", 1, 0, "PushPermissionPrompt",
        [](QQmlEngine *engine, QJSEngine *scripts) { return PushPermissionPrompt::create(engine, scripts); });
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(registerWindowTypes)

MainWindow::MainWindow(QQuickWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    if (!m_window)
        return;
    m_window->setMinimumSize(QSize(kMinimumWidth, kMinimumHeight));
    mtAjustarAlto();
    // Once more after the window system has had a turn: frame margins are
    // only known once the window is mapped.
    QTimer::singleShot(0, this, &MainWindow::mtAjustarAlto);
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::screenChanged, this, &MainWindow::mtAjustarAlto);
}

void MainWindow::mtAjustarAlto()
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = m_window->frameMargins();
    const QRect visible = screen->availableGeometry();
    const int frameHeight = frame.top() + frame.bottom();
    const int frameWidth = frame.left() + frame.right();
    const WindowPlacement placement = ordalis::mtAjustarAlto(QRectF(visible), frameHeight, frameWidth);
    // On a screen too short for the minimum the shape still holds and the
    // whole window is on screen: the minimum gives way to it.
    const QSize content = placement.contentSize.toSize();
    m_window->setMinimumSize(
        QSize(std::min(kMinimumWidth, content.width()), std::min(kMinimumHeight, content.height())));
    m_marginsUsed = frame;
    m_window->resize(content);
    m_window->setFramePosition(placement.frameOrigin.toPoint());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager reports its frame with the move or expose that
    // follows framing the window; the user's own resizing leaves the frame
    // as it was, and so the size the user chose.
    const bool framed = event->type() == QEvent::Move || event->type() == QEvent::Expose;
    if (watched == m_window && framed && m_window->frameMargins() != m_marginsUsed)
        QTimer::singleShot(0, this, [this] {
            if (m_window && m_window->frameMargins() != m_marginsUsed)
                mtAjustarAlto();
        });
    return false;
}

} // namespace ordalis
