#pragma once

#include "base/qml_singleton.h"
#include "base/repeat_limited_log.h"
#include "platform/page_navigator.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// The root navigator as C++ sees it. QML's StackView does the pushing and
// popping and reports its depth back here.
class AppNavigator : public QObject, public PageNavigator
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    enum PageKind { ExplorePush, PerfilPush };
    Q_ENUM(PageKind)

    // Callbacks a pushed page receives from the page that pushed it.
    struct PushCallbacks
    {
        std::function<void()> onSwitchNegocio;
        std::function<void()> onRecargarPadre;
        // A user's gesture pushed the page, not a page's script alone.
        bool userGesture = true;
    };

    static AppNavigator &instance();
    static AppNavigator *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    bool tabsAreTopMost() const override;
    std::optional<QString> pushRefusal(const QUrl &url, bool userGesture) const override;
    bool pushExplorePage(const QUrl &url, bool userGesture, std::function<void()> onSwitchNegocio,
                         std::function<void()> onRecargarPadre) override;
    bool pushPerfilPage(const QUrl &url, bool userGesture, std::function<void()> onRecargarPadre) override;

    // Pages above the tabs at most. Each holds a web view and often its own
    // render process (about 5 MB each here); ten is deeper than anyone goes
    // by hand, and bounds what a page pushing itself in a loop can take.
    static constexpr int kMaxPushedPages = 10;

    int depth() const { return m_depth; }
    void setDepth(int depth);

    // A pushed page collects its callbacks once, by the token it was pushed with.
    PushCallbacks takeCallbacks(int token);

    // Pops every page above the tab host.
    Q_INVOKABLE void popToFirst() { emit popToFirstRequested(); }

signals:
    void depthChanged();
    void pushRequested(int kind, const QUrl &url, int token);
    void popToFirstRequested();

private:
    explicit AppNavigator(QObject *parent = nullptr);

    // Whether a page may go on the stack now; logs why not.
    bool admitsPush(const QUrl &url, bool userGesture) const;

    int m_depth = 1;
    int m_lastToken = 0;
    // For each page pushed and not yet popped, bottom first: whether a
    // user's gesture pushed it.
    QList<bool> m_pushedByGesture;
    QHash<int, PushCallbacks> m_callbacks;
    // Refused pushes, which a page can repeat in a loop: each reason
    // counted on its own.
    mutable RepeatLimitedLog m_notWebRefusals;
    mutable RepeatLimitedLog m_limitRefusals;
};

} // namespace ordalis
