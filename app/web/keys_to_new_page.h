#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Gives the keyboard to a web view once the document that replaces the one
// on show is in the page's accessibility tree (retried from the offline
// screen). The engine finishes the load before it hands the new tree over:
// the keyboard given at once lands on an element of the old document, a
// screen reader hears a dead object, and the new page is never named.
// While it waits, the view keeps the keyboard and clicks out (waiting).
class KeysToNewPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)

public:
    // How long it waits for the new tree at most: the keyboard goes to the
    // view then all the same.
    static constexpr int kTriesEvery50Ms = 40;

    explicit KeysToNewPage(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool waiting() const { return m_waiting; }

    // The document on show is about to be replaced.
    Q_INVOKABLE void expect();
    // The new document has loaded: the keyboard goes to it once its tree
    // is in.
    Q_INVOKABLE void pageLoaded();

signals:
    void viewChanged();
    void waitingChanged();

private:
    // The id of the page's tree root for assistive technology; 0: none.
    quint32 rootId() const;
    bool newTreeIn() const;
    void tryGive();
    void give();

    QPointer<QQuickItem> m_view;
    bool m_waiting = false;
    quint32 m_oldRoot = 0;
    int m_tries = 0;
    QTimer m_retry;
};

} // namespace ordalis
