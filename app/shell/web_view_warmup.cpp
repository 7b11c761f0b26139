#include "web_view_warmup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ordalis {

QString warmUpWebView(QObject *context)
{
    QQmlEngine *engine = qmlEngine(context);
    if (!engine)
        return u"sin motor QML"_s;
    QQmlComponent component(engine, QUrl(u"qrc:/Ordalis/App/qml/WarmupWebView.qml"_s));
    QObject *view = component.create(qmlContext(context));
    if (!view)
        return component.errorString().trimmed();
    // Not kept: the view only has to start the engine's processes.
    view->setParent(context);
    QTimer::singleShot(5000, view, &QObject::deleteLater);
    return {};
}

} // namespace ordalis
