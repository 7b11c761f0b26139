#pragma once

#include "base/qml_singleton.h"
#include "platform/page_navigator.h"
#include "platform/web_view_commands.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <deque>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// Script dialogs shown one at a time over the whole app. Requests that come
// while one is open wait their turn.
class JsDialogs : public QObject, public JsDialogPresenter
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ isOpen NOTIFY currentChanged)
    Q_PROPERTY(int kind READ kind NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QString defaultText READ defaultText NOTIFY currentChanged)
    Q_PROPERTY(bool enterAccepts READ enterAccepts NOTIFY currentChanged)
    Q_PROPERTY(QColor buttonColor READ buttonColor NOTIFY currentChanged)
    // Where a dialog of a foreign document comes from; empty for the service.
    Q_PROPERTY(QString foreignOrigin READ foreignOrigin NOTIFY currentChanged)
    Q_PROPERTY(bool offerSilence READ offerSilence NOTIFY currentChanged)
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY currentChanged)
    Q_PROPERTY(QString rejectText READ rejectText NOTIFY currentChanged)
    Q_PROPERTY(QString rejectAccessibleName READ rejectAccessibleName NOTIFY currentChanged)
    Q_PROPERTY(QString silenceLabel READ silenceLabel CONSTANT)
    // What assistive technology calls the open dialog, in the app language.
    Q_PROPERTY(QString accessibleTitle READ accessibleTitle NOTIFY currentChanged)

public:
    enum Kind {
        Alert = int(JsDialogKind::Alert),
        Confirm = int(JsDialogKind::Confirm),
        Prompt = int(JsDialogKind::Prompt)
    };
    Q_ENUM(Kind)

    static JsDialogs &instance();
    static JsDialogs *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    void present(const JsDialogRequest &request, bool enterAccepts,
                 std::function<void(const JsDialogAnswer &)> reply) override;

    bool isOpen() const { return !m_queue.empty(); }
    int kind() const { return isOpen() ? int(m_queue.front().request.kind) : 0; }
    QString message() const { return isOpen() ? m_queue.front().request.message : QString(); }
    QString defaultText() const { return isOpen() ? m_queue.front().request.defaultText : QString(); }
    bool enterAccepts() const { return isOpen() && m_queue.front().enterAccepts; }
    // The tab pages' dialogs take the app's red; the pushed pages' (the
    // ones where Enter does not answer) their own black.
    QColor buttonColor() const { return enterAccepts() || !isOpen() ? QColor(0xE3, 0x12, 0x0B) : QColor(Qt::black); }

    QString foreignOrigin() const { return isOpen() ? m_queue.front().request.foreignOrigin : QString(); }
    bool offerSilence() const { return isOpen() && m_queue.front().request.offerSilence; }
    static QString silenceLabel();
    QString acceptText() const;
    QString rejectText() const;
    // "Cancelar" is said in the app's language; a question's own words as
    // they stand.
    QString rejectAccessibleName() const;
    // The origin a foreign document's dialog names, else the kind of question.
    QString accessibleTitle() const;

    // The open dialog's answer: OK (accepted) or Cancelar; silence: no more
    // dialogs from that page; dismissed: closed by Esc or an outside click.
    Q_INVOKABLE void answer(bool accepted, const QString &text = {}, bool silence = false, bool dismissed = false);

signals:
    void currentChanged();

private:
    explicit JsDialogs(QObject *parent = nullptr) : QObject(parent) {}

    struct Pending
    {
        JsDialogRequest request;
        bool enterAccepts;
        std::function<void(const JsDialogAnswer &)> reply;
    };
    std::deque<Pending> m_queue;
};

} // namespace ordalis
