#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QQuickWebEngineProfile>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

class AcceptLanguageInterceptor;

// The one persistent profile that every web view shares, so cookies and a
// login survive a restart. Created before any view exists.
class WebProfile : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)

public:
    static constexpr auto kStorageName = u"ordalis";

    static QQuickWebEngineProfile *shared();
    // Where the profile keeps its storage (cookies, the sign-in) and its
    // cache: the app's folders of this run.
    static QString storageFolder();
    static QString cacheFolder();
    static AcceptLanguageInterceptor *interceptor();
    static WebProfile *create(QQmlEngine *, QJSEngine *);

    QQuickWebEngineProfile *profile() const { return shared(); }

private:
    using QObject::QObject;
};

} // namespace ordalis
