#include "file_dialog_theme.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
constexpr auto kPortalTheme = "xdgdesktopportal"_L1;
}

QString fileDialogTheme(const QProcessEnvironment &environment, bool portalThemeInstalled)
{
    if (!environment.value(u"QT_QPA_PLATFORMTHEME"_s).isEmpty())
        return {};
    if (environment.value(u"XDG_CURRENT_DESKTOP"_s).trimmed().isEmpty())
        return {};
    return portalThemeInstalled ? QString(kPortalTheme) : QString();
}

bool portalThemeInstalled()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platformthemes"_s);
    return !plugins.entryList({u"libq"_s + kPortalTheme + u".so"_s}, QDir::Files).isEmpty();
}

void chooseFileDialogTheme()
{
    const QString theme = fileDialogTheme(QProcessEnvironment::systemEnvironment(), portalThemeInstalled());
    if (!theme.isEmpty())
        qputenv("QT_QPA_PLATFORMTHEME", theme.toUtf8());
}

} // namespace ordalis
