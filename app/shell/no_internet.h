#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The offline screen's state: what it says in the app language, for the
// reason the page could not be shown, and the retry button's busy guard.
// What retrying means is up to the page showing it.
class NoInternet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(Reason reason READ reason WRITE setReason NOTIFY textsChanged)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QUrl picture READ picture NOTIFY textsChanged)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)

public:
    // Why the page is not shown: no connection to the service, a connection
    // whose certificate the system does not trust (host: whose), or the
    // page's web process died.
    enum Reason { NoConnection, Untrusted, Stopped };
    Q_ENUM(Reason)

    static constexpr int kBusyMs = 600;

    explicit NoInternet(QObject *parent = nullptr);
    // Texts in the given language (tests); the default is the app language.
    NoInternet(const QString &languageCode, QObject *parent);

    bool busy() const { return m_busy; }
    Reason reason() const { return m_reason; }
    void setReason(Reason reason);
    QString host() const { return m_host; }
    void setHost(const QString &host);
    QString title() const;
    QString subtitle() const;
    QUrl picture() const;
    QString retryLabel() const;

    // A tap on the retry button: ignored while busy; otherwise busy for
    // 600 ms, then retry is emitted once.
    Q_INVOKABLE void tap();

signals:
    void busyChanged();
    void textsChanged();
    void retry();

private:
    void setBusy(bool busy);

    bool m_busy = false;
    Reason m_reason = NoConnection;
    QString m_host;
    QString m_language;
    QTimer m_wait;
};

} // namespace ordalis
