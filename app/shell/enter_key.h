#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Enter and keypad Enter click a button, as Space does. On a button
// (EnterKey.clicks: the button itself) it answers while the button has the
// keys; on a dialog's focus scope (EnterKey.clicks: its default button) it
// answers the Enter that reaches the scope unanswered, when no button has
// the keys. A key held down clicks once: its repeats would answer the
// dialogs queued behind.
class EnterKey : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("EnterKey is an attached property")
    QML_ATTACHED(ordalis::EnterKey)
    Q_PROPERTY(QQuickItem *clicks READ clicks WRITE setClicks NOTIFY clicksChanged)

public:
    explicit EnterKey(QObject *parent = nullptr);
    static EnterKey *qmlAttachedProperties(QObject *object) { return new EnterKey(object); }

    QQuickItem *clicks() const { return m_clicks; }
    void setClicks(QQuickItem *button);

    // Whether a key event is one that clicks: Enter on either key, pressed
    // now rather than repeated, without modifiers.
    static bool isClickingPress(const QEvent *event);

signals:
    void clicksChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_clicks;
};

} // namespace ordalis
