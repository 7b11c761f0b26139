#pragma once

#include <QList>
#include <QString>

class QObject;

namespace ordalis::bench {

// The engine's QML web view class is private to it: these helpers reach
// views through the meta-object system only.

// Whether object is a WebEngineView (or a QML component built on one).
bool isWebView(const QObject *object);

// The web views among roots and their descendants, each once, in the order
// found.
QList<QObject *> webViewsUnder(const QList<QObject *> &roots);

// Starts a script in the view's main world without waiting for it. Returns
// false when the view does not take scripts.
bool runJavaScript(QObject *webView, const QString &script);

} // namespace ordalis::bench
