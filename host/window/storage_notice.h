#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

class KeptStorage;

// The strip at the top of the window that says what this run cannot keep
// (the sign-in, the settings, the answers to permission questions), until
// the user closes it. Drawn by the host window over the app, as the
// desktop's own questions are.
class StorageNotice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString closeText READ closeText CONSTANT)

public:
    static StorageNotice &instance();
    static StorageNotice *create(QQmlEngine *, QJSEngine *);

    // Shows what kept says, in the app's language; nothing when all is kept.
    void announce(const KeptStorage &kept);

    bool isShown() const { return !m_text.isEmpty(); }
    const QString &text() const { return m_text; }
    QString closeText() const;

    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    explicit StorageNotice(QObject *parent = nullptr) : QObject(parent) {}

    QString m_text;
};

} // namespace ordalis
