#pragma once

#include <QIcon>

class QWindow;

namespace ordalis {

// How the desktop knows the app: by its desktop entry's id
// (app.ordalis.Ordalis), which is the Wayland app id and the X11 window
// class, and by its icon, on the window and in the window switcher.

// For every window of the process: the desktop entry and the icon. Once the
// application object exists.
void nameTheAppForTheDesktop();

// The app's icon, as the package installs it: from the executable's own
// resources, so that a run from the build tree has it too.
QIcon appIcon();

// X11 takes a window's class (WM_CLASS) from the executable's name; the
// window manager matches it to the desktop entry when the window is mapped.
// Called once the window exists and before it is shown. Elsewhere nothing
// to do: Wayland's app id is the desktop entry's.
void nameTheWindowForTheDesktop(QWindow &window);

} // namespace ordalis
