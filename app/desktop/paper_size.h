#pragma once

#include <QPageSize>
#include <QString>

#include <functional>

namespace ordalis {

// The paper a page is saved on as a PDF, as the desktop's other programs
// choose it: the paper of the user's LC_PAPER locale (glibc's data when that
// locale is installed), else Letter where that locale's country uses it
// (en_US, es_MX, ...) and A4 everywhere else.
QPageSize::PageSizeId localPaperSize();

// A4 or Letter for a locale name as the environment gives it ("es_MX.UTF-8",
// "en_US", "C"); A4 for one that names no country.
QPageSize::PageSizeId paperSizeForLocale(const QString &localeName);

// The locale that decides the paper, in the C library's order: LC_ALL, then
// LC_PAPER, then LANG; an empty variable counts as unset.
QString paperLocaleName(const std::function<QString(const char *)> &environment);

} // namespace ordalis
