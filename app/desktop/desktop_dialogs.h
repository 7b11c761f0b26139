#pragma once

#include "base/qml_singleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Whether the file and save dialogs go to the desktop's own chooser. Under
// Qt's desktop portal theme they do once the portal's file chooser has
// answered; under Qt's GTK theme they are GTK's. Until then, and under any
// other theme (Qt's generic one, which has no dialogs of its own), the
// app's own dialog inside the window opens instead, so that a file field
// always gets a dialog.
class DesktopDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool native READ native NOTIFY nativeChanged)

public:
    static DesktopDialogs &instance();
    static DesktopDialogs *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    bool native() const { return m_native; }

signals:
    void nativeChanged();

private:
    explicit DesktopDialogs(QObject *parent = nullptr);
    // Asks the portal for its file chooser's version.
    void probePortal();

    bool m_native = false;
};

} // namespace ordalis
