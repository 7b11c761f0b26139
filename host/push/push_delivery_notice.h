#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// Tells the user, at the top of the window, that the notifications they
// just allowed cannot arrive: the desktop has no push distributor, and
// what to install. Goes when the user closes it, or when a distributor
// takes the app's registration.
class PushDeliveryNotice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY openChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY openChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY openChanged)

public:
    static PushDeliveryNotice &instance();
    static PushDeliveryNotice *create(QQmlEngine *, QJSEngine *);

    bool isOpen() const { return m_open; }
    QString title() const;
    QString detail() const;
    QString closeText() const;

    void show();
    Q_INVOKABLE void close();

signals:
    void openChanged();

private:
    explicit PushDeliveryNotice(QObject *parent = nullptr) : QObject(parent) {}

    bool m_open = false;
};

} // namespace ordalis
