#pragma once

#include "mt_signal.h"
#include "shared_signals.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

    // Actions handed to the pages.
    void onSwitchNegocio();
    void onIrPerfil();
    void onIrExplorar();
    Q_INVOKABLE void retryAll() { m_retrySignal.bump(); }

    // A tap on a tab bar item.
    Q_INVOKABLE void onTabTap(int index);

    // Work to run once after the first frame has been drawn, in registration
    // order (the host's own warm-up first). Runs at once if that frame is past.
    void afterFirstFrame(QObject *context, std::function<void()> task);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Makes the first frame count as drawn (tests without a window).
    void firstFrameDrawn();

signals:
    void redrawn();
    void modoInicialResueltoChanged();
    void windowChanged();

private:
    void select(int index);
    void mtOnPushUrlDestino();
    void mtWarmupWebView();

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
    bool m_firstFrameDrawn = false;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
};

} // namespace ordalis
