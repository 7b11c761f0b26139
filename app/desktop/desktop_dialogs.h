#pragma once

#include "base/qml_singleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Whether the file and save dialogs go to the desktop's own chooser. Under
// Qt's desktop portal theme they do once the portal's file chooser has
// answered; until then, and where it never does, Qt's dialog inside the
// window opens instead, so that a file field always gets a dialog. Under
// any other theme Qt decides (native where the theme has a dialog).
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

    bool m_native = true;
};

} // namespace ordalis
