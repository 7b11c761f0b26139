#include "window/desktop_identity.h"

#include "launch/app_id.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef ORDALIS_HAVE_XCB
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

namespace ordalis {

void nameTheAppForTheDesktop()
{
    QGuiApplication::setDesktopFileName(kAppId.toString());
    QGuiApplication::setWindowIcon(appIcon());
}

QIcon appIcon()
{
    QIcon icon;
    // The sizes window managers and switchers ask for; larger ones only
    // make the window's icon property heavier.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(u":/Ordalis/Host/icons/%1x%1/apps/app.ordalis.Ordalis.png"_s.arg(size), QSize(size, size));
    return icon;
}

void nameTheWindowForTheDesktop(QWindow &window)
{
#ifdef ORDALIS_HAVE_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window.handle())
        return;
    // Instance and class, each ending in a null byte.
    const QByteArray id = kAppId.toUtf8();
    const QByteArray value = id + '\0' + id + '\0';
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    xcb_flush(x11->connection());
#else
    Q_UNUSED(window);
#endif
}

} // namespace ordalis
