#pragma once

#include "base/qml_singleton.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// A short line over the pages that says something just happened ("Enlace
// copiado", "110 %") and goes by itself; a newer one takes its place and
// its time.
class ShortNotice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kShownFor{1800};

    static ShortNotice &instance();
    static ShortNotice *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    void show(const QString &text);
    // The text of a key of the app's texts, in the app's language.
    void showText(const QString &key);

    QString text() const { return m_text; }
    bool shown() const { return m_shown; }

signals:
    void changed();
    // Each notice as it comes, for a screen reader: the words shown.
    void said(const QString &text);

private:
    explicit ShortNotice(QObject *parent = nullptr);

    QString m_text;
    bool m_shown = false;
    QTimer m_hide;
};

} // namespace ordalis
