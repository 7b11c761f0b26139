#include "toolkit_translations.h"

#include "app_log.h"
#include "lang.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Qt's catalogues for the components the app shows: dialogs and standard
// buttons (qtbase), Qt Quick (qtdeclarative), the web engine's own texts.
constexpr const char *kCatalogues[] = {"qtbase", "qtdeclarative", "qtwebengine"};

// Qt's texts, by the context and source text Qt asks for, and the table's key.
struct ToolkitText
{
    const char *context;
    const char *source;
    QStringView key;
};
constexpr ToolkitText kToolkitTexts[] = {
    {"FileDialog", "File name", u"toolkit_file_dialog_file_name"},
    {"FileDialog", "Filter", u"toolkit_file_dialog_filter"},
};

} // namespace

ToolkitTexts::ToolkitTexts(const QString &language, QObject *parent) : QTranslator(parent), m_language(language)
{}

QString ToolkitTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    for (const ToolkitText &text : kToolkitTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return Lang::t(text.key.toString(), m_language);
    }
    return {};
}

void installToolkitTranslations(QCoreApplication &app, const QString &language)
{
    const QLocale locale(Lang::regionalTag(language));
    // Dates, numbers and sizes in Qt's components and the engine's own texts
    // follow the app's language, not a system locale it does not speak.
    QLocale::setDefault(locale);

    // Installed first so that the system's catalogues, searched last-installed
    // first, win wherever they have a text.
    app.installTranslator(new ToolkitTexts(language, &app));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : kCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, QString::fromLatin1(catalogue), u"_"_s, folder)) {
            mtLog(u"TRADUCCIONES: falta "_s + QString::fromLatin1(catalogue) + u'_' + language + u" en "_s + folder);
            continue;
        }
        translator->setParent(&app);
        app.installTranslator(translator.release());
    }
}

} // namespace ordalis
