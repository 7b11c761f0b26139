#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QQmlComponent;
class QQuickWindow;

namespace ordalis {

// The window comes up with its launch overlay alone; the app's views, web
// views included, are made once that first frame is on screen. What the
// user sees first then costs a window and a picture, not the whole app, and
// the overlay covers the views while they start. A window that shows no
// frame (hidden, or a platform that draws nothing) gets its views anyway
// after a while.
//
// The views' QML is compiled from the start, on the engine's loading
// thread, while the first frame is drawn and the launch steps run: the web
// engine's own start blocks this thread for tens of milliseconds, and the
// compilation needs none of it as long as the modules it imports are
// already loaded (the window imports them).
class DeferredAppContent : public QObject
{
    Q_OBJECT

public:
    // The object in the window's QML that makes the views when set active.
    static constexpr auto kLoaderName = "appContent";
    // The app's views: the App library's root.
    static constexpr auto kAppViews = "qrc:/Ordalis/App/qml/MyApp.qml";
    static constexpr int kFallbackMs = 1500;

    // content is the views' QML file, compiled at once; beforeContent runs
    // once, right before the views are made: the launch steps that they
    // rely on.
    DeferredAppContent(QQuickWindow *window, const QUrl &content, std::function<void()> beforeContent,
                       QObject *parent = nullptr);

    // The views' QML is compiled, ready to make them.
    bool compiled() const;
    // The views exist.
    bool created() const { return m_created; }

signals:
    void contentCreated();
    // There will be no views: their QML does not compile, or the window
    // has no loader to make them in.
    void contentFailed(const QString &errors);

private:
    void start();
    void makeViews();

    QPointer<QQuickWindow> m_window;
    QPointer<QQmlComponent> m_component;
    std::function<void()> m_beforeContent;
    QTimer m_fallback;
    bool m_started = false;
    bool m_created = false;
};

} // namespace ordalis
