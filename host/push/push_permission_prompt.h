#pragma once

#include "desktop/permissions.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// The question "may the app send notifications?", drawn by the host window
// over the app. It stands in for the desktop's own question, so it is not a
// page of the app: the tabs stay in front of the app's navigation and links
// keep working while it is open.
class PushPermissionPrompt : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY openChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY openChanged)
    Q_PROPERTY(QString allowText READ allowText NOTIFY openChanged)
    Q_PROPERTY(QString denyText READ denyText NOTIFY openChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY openChanged)

public:
    static PushPermissionPrompt &instance();
    static PushPermissionPrompt *create(QQmlEngine *, QJSEngine *);

    // Shows the question; every caller that asks while it is open gets the
    // same answer.
    void ask(std::function<void(PermissionAnswer)> answer);

    bool isOpen() const { return !m_waiting.empty(); }
    QString title() const;
    QString detail() const;
    QString allowText() const;
    QString denyText() const;
    QString closeText() const;

    Q_INVOKABLE void answer(bool allowed);
    // Closed without an answer: the question stays undecided.
    Q_INVOKABLE void dismiss();

signals:
    void openChanged();

private:
    explicit PushPermissionPrompt(QObject *parent = nullptr) : QObject(parent) {}

    void reply(PermissionAnswer answer);

    std::vector<std::function<void(PermissionAnswer)>> m_waiting;
};

} // namespace ordalis
