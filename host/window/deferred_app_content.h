#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QQuickWindow;

namespace ordalis {

// The window comes up with its launch overlay alone; the app's views, web
// views included, are made once that first frame is on screen. What the
// user sees first then costs a window and a picture, not the whole app, and
// the overlay covers the views while they start. A window that shows no
// frame (hidden, or a platform that draws nothing) gets its views anyway
// after a while.
class DeferredAppContent : public QObject
{
    Q_OBJECT

public:
    // The object in the window's QML that makes the views when set active.
    static constexpr auto kLoaderName = "appContent";
    static constexpr int kFallbackMs = 1500;

    // beforeContent runs once, right before the views are made: the launch
    // steps that they rely on.
    DeferredAppContent(QQuickWindow *window, std::function<void()> beforeContent, QObject *parent = nullptr);

    bool created() const { return m_created; }

signals:
    void contentCreated();

private:
    void create();

    QPointer<QQuickWindow> m_window;
    std::function<void()> m_beforeContent;
    QTimer m_fallback;
    bool m_created = false;
};

} // namespace ordalis
