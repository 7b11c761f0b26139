#include "paper_size.h"

#include <QLocale>
#include <QSizeF>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <optional>
#if __has_include(<langinfo.h>)
#include <langinfo.h>
#endif

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The countries whose locales say Letter in the C library's data.
constexpr QLocale::Territory kLetterTerritories[] = {
    QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,    QLocale::Bolivia,     QLocale::Chile,
    QLocale::Colombia,     QLocale::CostaRica,  QLocale::Guatemala, QLocale::Nicaragua,   QLocale::Panama,
    QLocale::PuertoRico,   QLocale::ElSalvador, QLocale::Venezuela, QLocale::Philippines,
};

// The paper of the C library's LC_PAPER locale, when one other than "C" is
// in force (the user's locale is installed); nullopt otherwise.
std::optional<QPageSize::PageSizeId> installedLocalePaper()
{
#if defined(_NL_PAPER_WIDTH) && defined(_NL_PAPER_HEIGHT)
    const char *name = std::setlocale(LC_PAPER, nullptr);
    if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
        return std::nullopt;
    // glibc answers these two with the number itself, in millimetres.
    const auto width = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto height = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const QPageSize::PageSizeId id =
        QPageSize::id(QSizeF(width, height), QPageSize::Millimeter, QPageSize::FuzzyOrientationMatch);
    return id == QPageSize::Custom ? std::nullopt : std::optional(id);
#else
    return std::nullopt;
#endif
}

} // namespace

QPageSize::PageSizeId paperSizeForLocale(const QString &localeName)
{
    // "es_MX.UTF-8@euro" is QLocale's "es_MX".
    const QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name.isEmpty() || name == "C"_L1 || name == "POSIX"_L1 || !name.contains(u'_'))
        return QPageSize::A4;
    const QLocale::Territory territory = QLocale(name).territory();
    for (const QLocale::Territory letter : kLetterTerritories) {
        if (territory == letter)
            return QPageSize::Letter;
    }
    return QPageSize::A4;
}

QString paperLocaleName(const std::function<QString(const char *)> &environment)
{
    for (const char *variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        if (const QString value = environment(variable); !value.isEmpty())
            return value;
    }
    return {};
}

QPageSize::PageSizeId localPaperSize()
{
    if (const std::optional<QPageSize::PageSizeId> installed = installedLocalePaper())
        return *installed;
    return paperSizeForLocale(paperLocaleName([](const char *variable) { return qEnvironmentVariable(variable); }));
}

} // namespace ordalis
