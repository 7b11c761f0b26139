/*
 * Recognises web views by class name and searches object trees for them, so nothing here needs the
 * engine's private headers.
 */
#include "web_view_probe.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>

namespace ordalis::bench {

bool isWebView(const QObject *object)
{
    if (!object)
        return false;
    // A QML component built on the view has its own meta-object on top, so the superclasses are
    // searched too.
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QQuickWebEngineView") == 0)
            return true;
    }
    return false;
}

QList<QObject *> webViewsUnder(const QList<QObject *> &roots)
{
    QList<QObject *> views;
    QSet<QObject *> seen;
    const auto visit = [&](QObject *object) {
        // The check comes before the insert below, so a view reached from two roots is listed
        // once.
        if (!seen.contains(object) && isWebView(object))
            views.append(object);
        seen.insert(object);
    };
    for (QObject *root : roots) {
        if (!root)
            continue;
        visit(root);
        const QList<QObject *> descendants = root->findChildren<QObject *>();
        for (QObject *object : descendants)
            visit(object);
    }
    return views;
}

bool runJavaScript(QObject *webView, const QString &script)
{
    if (!isWebView(webView))
        return false;
    // Finds the method by name at run time; the result tells whether the call was made, not how
    // the script ended.
    return QMetaObject::invokeMethod(webView, "runJavaScript", Q_ARG(QString, script));
}

} // namespace ordalis::bench
