#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace ordalis {

// The platform theme that opens files through the desktop's own chooser:
// Qt's XDG desktop portal theme, in a desktop session (XDG_CURRENT_DESKTOP
// says which) where the user chose no theme (QT_QPA_PLATFORMTHEME) and the
// theme is installed. Empty: Qt's own choice stands (the app then shows
// Qt's dialog inside its window where the theme has none). The portal
// theme takes the rest of its looks from the theme Qt would have chosen.
QString fileDialogTheme(const QProcessEnvironment &environment, bool portalThemeInstalled);

// Qt's portal theme plugin is there (Debian's qt6-xdgdesktopportal-platformtheme).
bool portalThemeInstalled();

// Puts fileDialogTheme's choice into the environment, before the
// application object exists.
void chooseFileDialogTheme();

} // namespace ordalis
