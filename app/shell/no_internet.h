#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The offline screen's state: its texts in the app language and the retry
// button's busy guard. What retrying means is up to the page showing it.
class NoInternet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)

public:
    static constexpr int kBusyMs = 600;

    explicit NoInternet(QObject *parent = nullptr);
    // Texts in the given language (tests); the default is the app language.
    NoInternet(const QString &languageCode, QObject *parent);

    bool busy() const { return m_busy; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString retryLabel() const { return m_retryLabel; }

    // A tap on the retry button: ignored while busy; otherwise busy for
    // 600 ms, then retry is emitted once.
    Q_INVOKABLE void tap();

signals:
    void busyChanged();
    void retry();

private:
    void setBusy(bool busy);

    bool m_busy = false;
    QString m_title;
    QString m_subtitle;
    QString m_retryLabel;
    QTimer m_wait;
};

} // namespace ordalis
