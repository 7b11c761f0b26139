#pragma once

#include "base/mt_signal.h"
#include "base/shared_signals.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <vector>

#include <QQuickWindow>

namespace ordalis {

// The tab host: which tab is shown, the URL the tab bar follows, and the
// signals that steer the two tab pages.
class Tabs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY redrawn)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY redrawn)
    Q_PROPERTY(bool modoInicialResuelto READ modoInicialResuelto NOTIFY modoInicialResueltoChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool startPageSettled READ startPageSettled NOTIFY startPageSettledChanged)

public:
    explicit Tabs(QObject *parent = nullptr);
    ~Tabs() override;

    // Runs first in every tab host's creation. The app side of push, a layer
    // above, installs its channel handler through it.
    static void setCreationStep(std::function<void()> step);

    int selectedIndex() const { return m_selectedIndex; }
    QString currentUrl() const { return m_currentUrl; }
    bool modoInicialResuelto() const { return m_modoInicialResuelto; }

    MtSignal<int> &switchNegocioSignal() { return m_switchNegocioSignal; }
    MtSignal<int> &retrySignal() { return m_retrySignal; }
    MtSignal<int> &scrollTopSignal() { return m_scrollTopSignal; }
    MtSignal<NullableString> &urlDestinoSignal() { return m_urlDestinoSignal; }

    // Page reports.
    Q_INVOKABLE void mtOnUrlChangeGlobal(const QString &url);
    Q_INVOKABLE void mtMarcarModoInicialResuelto();
    // The Explore tab's start page gave up before the mode was known: the
    // tab bar comes with its offline screen, so the user is not shut in.
    void showBarBeforeMode(const QString &url);

    // A tab page (0 Explore, 1 profile) is ready to start. The pages start
    // in that order, whichever QML completes first: the profile tab once the
    // Explore tab's first load has been answered (finished or failed), so
    // that the service sees the Explore tab's request first whichever view
    // the engine sets up first; kNextPageWaitMs after the Explore tab
    // started at the latest, for a slow or held-back load.
    void pageReady(int index, std::function<void()> start);
    void firstLoadAnswered(int index);
    static constexpr int kNextPageWaitMs = 500;

    // Actions handed to the pages.
    void onSwitchNegocio();
    void onIrPerfil();
    void onIrExplorar();
    Q_INVOKABLE void retryAll() { m_retrySignal.bump(); }

    // A tap on a tab bar item.
    Q_INVOKABLE void onTabTap(int index);

    // Work to run once after the first frame has been drawn, in registration
    // order (the host's own warm-up first), once the Explore tab's start page
    // has settled: the engine works on this thread, and views made while the
    // start pages load hold them up. Runs at once if that moment is past.
    void afterFirstFrame(QObject *context, std::function<void()> task);
    // The longest that work waits for the start page after the first frame
    // (a page that neither loads nor fails); shorter than the launch
    // overlay, so it is done before the user can reach the app.
    static constexpr int kStartPageWaitMs = 1500;
    bool startPageSettled() const { return m_startPageSettled; }

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Makes the first frame count as drawn (tests without a window).
    void firstFrameDrawn();

signals:
    void redrawn();
    void modoInicialResueltoChanged();
    void windowChanged();
    void startPageSettledChanged();

private:
    void select(int index);
    void mtOnPushUrlDestino();
    void mtWarmupWebView();
    // The Explore tab's start page has resolved the mode, given up, or had
    // its time.
    void markStartPageSettled();
    void runFrameTasksIfDue();

    int m_selectedIndex = 0;
    QString m_currentUrl;
    bool m_modoInicialResuelto = false;
    MtSignal<int> m_switchNegocioSignal{0};
    MtSignal<int> m_retrySignal{0};
    MtSignal<int> m_scrollTopSignal{0};
    MtSignal<NullableString> m_urlDestinoSignal{std::nullopt};
    ScopedListener<NullableString> m_pushUrlListener;

    struct FrameTask
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    std::vector<FrameTask> m_frameTasks;
    void startNextPage();
    std::array<std::function<void()>, 2> m_pageStarts;
    // The page that starts next; the one before it has started.
    size_t m_nextPage = 0;
    QTimer m_nextPageWait;
    bool m_firstFrameDrawn = false;
    bool m_startPageSettled = false;
    bool m_settling = false;
    QTimer m_startPageWait;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
};

} // namespace ordalis
