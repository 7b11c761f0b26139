#include "main_window.h"

#include "push_permission_prompt.h"
#include "window_geometry.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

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
}

void MainWindow::mtAjustarAlto()
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = m_window->frameMargins();
    const WindowPlacement placement = ordalis::mtAjustarAlto(
        QRectF(screen->availableGeometry()), frame.top() + frame.bottom(), frame.left() + frame.right());
    const QSize content = placement.contentSize.toSize();
    m_window->resize(content);
    m_window->setFramePosition(placement.frameOrigin.toPoint());
}

} // namespace ordalis
