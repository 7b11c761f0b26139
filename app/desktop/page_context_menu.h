#pragma once

#include "context_menu_entries.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QWebEngineContextMenuRequest;

namespace ordalis {

// The app's own context menu for a right click in any web view (a foreign
// frame's included): which entries it shows, in the app's language, and
// what each does. The engine's own menu never shows.
class PageContextMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{label, enabled}], in the order shown.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY menuChanged)
    // Where the click was, in the window's coordinates.
    Q_PROPERTY(QPointF position READ position NOTIFY menuChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

public:
    explicit PageContextMenu(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList entries() const;
    QPointF position() const { return m_position; }
    QString accessibleName() const;

    // A right click at scenePosition in view (ShellWebView.qml). Opens the
    // menu when an entry applies (menuRequested); nothing happens otherwise.
    Q_INVOKABLE void request(QObject *view, QWebEngineContextMenuRequest *request, QPointF scenePosition);
    // The user picked the entry at index.
    Q_INVOKABLE void choose(int index);

signals:
    void menuChanged();
    // For the QML menu: pop up at position.
    void menuRequested();
    // For the view: carry out the engine's action (a QWebEnginePage::WebAction).
    void webActionRequested(QObject *view, int action);
    // For the view: put word in place of the marked one.
    void replaceWordRequested(QObject *view, const QString &word);

private:
    QPointer<QObject> m_view;
    QList<ContextMenuEntry> m_entries;
    QUrl m_linkUrl;
    QUrl m_mediaUrl;
    QPointF m_position;
};

} // namespace ordalis
