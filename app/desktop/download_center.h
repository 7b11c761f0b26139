#pragma once

#include "base/qml_singleton.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QWebEngineDownloadRequest>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// Takes the downloads of the shared profile (the app's root forwards the
// profile's downloadRequested here; without an answer the engine cancels
// them). A download is kept only when the user asked for it in its view: a
// click, or the response to a navigation the user started. It is saved in
// the user's download folder under a safe, unused name, within a size limit.
class DownloadCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Far above a receipt or a calendar entry, far below a full disk.
    static constexpr qint64 kDefaultSizeLimit = 200LL * 1000 * 1000;

    static DownloadCenter &instance();
    static DownloadCenter *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    // Accepts or cancels the request, now: the engine reads the answer as
    // soon as its signal returns.
    Q_INVOKABLE void take(QWebEngineDownloadRequest *request);

    qint64 sizeLimit() const { return m_sizeLimit; }
    // For tests; sizes above it are refused or cancelled.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // The user's download folder (the XDG one); empty when there is none.
    static QString downloadFolder();

private:
    explicit DownloadCenter(QObject *parent = nullptr) : QObject(parent) {}

    // Whether a user's action in the request's view asked for it; logs why not.
    bool askedByUser(QWebEngineDownloadRequest *request) const;
    // Logs "DESCARGA rechazada (reason): subject" unless reason is empty (the
    // refusal was logged already).
    void refuse(QWebEngineDownloadRequest *request, const QString &reason, const QString &subject);

    qint64 m_sizeLimit = kDefaultSizeLimit;
    // Final paths of downloads under way, before their files exist.
    QSet<QString> m_reserved;
};

} // namespace ordalis
