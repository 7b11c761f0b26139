#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <optional>

namespace ordalis::testing {

// The X server's and the window manager's view of a window, read from
// outside with the desktop's own tools (xprop, xwininfo, xdotool, wmctrl),
// as another program on the desktop sees it.

// What a tool prints on success; nothing when it fails or hangs.
std::optional<QString> runDesktopTool(const QString &program, const QStringList &arguments);

// The window the window manager calls active (_NET_ACTIVE_WINDOW), 0 if none.
WId activeWindow();
// The client area's place on the screen and size (xwininfo's absolute
// corner: xdotool adds a reparenting frame's offset twice).
std::optional<QRect> clientGeometry(WId window);
// The window manager's _NET_WM_STATE atoms, without the prefix: "MAXIMIZED_VERT", ...
QStringList netWmState(WId window);
// What the window manager draws around the client (_NET_FRAME_EXTENTS).
QMargins frameExtents(WId window);
// A property as xprop prints it after "NAME(TYPE) = ", empty when unset.
QString windowProperty(WId window, const QString &name);
// A text property's text ("WM_NAME", "_NET_WM_NAME"), unquoted.
QString windowText(WId window, const QString &name);
// The icons on the window (_NET_WM_ICON), one image a size.
QList<QImage> windowIcons(WId window);

} // namespace ordalis::testing
