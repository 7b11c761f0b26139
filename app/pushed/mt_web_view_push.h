#pragma once

#include "pushed_page.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// A page pushed above the Explore tab for one link of the service. Pushes
// further pages of its kind for its own qualifying links, hands the business
// board over to the profile tab, and on its pop stops its page and reloads
// the Explore tab when it was asked to.
// The base is named with its namespace: the QML type registrar of Qt 6.4
// drops an unqualified one, and the QML tooling then misses its properties.
class MtWebViewPush : public ordalis::PushedPage
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MtWebViewPush(QObject *parent = nullptr);
    ~MtWebViewPush() override;

protected:
    void created() override;
    StyleVariant styleVariant() const override { return StyleVariant::A; }
    void pageLogMessage(const QString &message) override;
    void back() override;

    // RouteAware
    void didPush() override;
    void didPushNext() override;
    void didPopNext() override;
    void didPop() override;

private:
    void onApplicationStateChanged(Qt::ApplicationState state);

    QMetaObject::Connection m_lifecycle;
};

} // namespace ordalis
