#include "file_name_filters.h"

#include "base/lang.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// A pattern inside "Name (*.a *.b)": no blanks or brackets that would end it.
bool fitsFilter(const QString &pattern)
{
    static const QRegularExpression safe(u"^[A-Za-z0-9*?._+\\-\\[\\]~#]+$"_s);
    return safe.match(pattern).hasMatch();
}

QStringList patternsOfType(const QMimeType &type)
{
    return type.isValid() ? type.globPatterns() : QStringList();
}

QStringList patternsFor(const QString &entry)
{
    const QString item = entry.trimmed().toLower();
    if (item.startsWith(u'.')) {
        static const QRegularExpression extension(u"^\\.[a-z0-9_+\\-]+(\\.[a-z0-9_+\\-]+)*$"_s);
        return extension.match(item).hasMatch() ? QStringList{u"*"_s + item} : QStringList();
    }
    const qsizetype slash = item.indexOf(u'/');
    if (slash <= 0 || slash == item.size() - 1)
        return {};
    const QMimeDatabase types;
    if (item.endsWith(u"/*"_s)) {
        // "image/*": every type the system knows under "image/".
        const QString family = item.chopped(1);
        QStringList patterns;
        for (const QMimeType &type : types.allMimeTypes()) {
            if (type.name().startsWith(family))
                patterns.append(type.globPatterns());
        }
        return patterns;
    }
    return patternsOfType(types.mimeTypeForName(item));
}

} // namespace

QStringList acceptedFilePatterns(const QStringList &accepted)
{
    // A page may list any number of types, and repeat them: each entry and
    // each pattern is looked at once, and the walk ends at the bound.
    QStringList patterns;
    QSet<QString> seenEntries;
    QSet<QString> seenPatterns;
    const qsizetype entries = std::min(accepted.size(), kMaxAcceptedEntries);
    for (qsizetype i = 0; i < entries && patterns.size() < kMaxAcceptedPatterns; ++i) {
        const QString entry = accepted.at(i).trimmed().toLower();
        if (seenEntries.contains(entry))
            continue;
        seenEntries.insert(entry);
        for (const QString &pattern : patternsFor(entry)) {
            const QString lower = pattern.toLower();
            if (patterns.size() == kMaxAcceptedPatterns || !fitsFilter(lower) || seenPatterns.contains(lower))
                continue;
            seenPatterns.insert(lower);
            patterns.append(lower);
        }
    }
    return patterns;
}

QStringList fileDialogNameFilters(const QStringList &accepted, const QString &language)
{
    const QString all = Lang::t(u"file_filter_all"_s, language) + u" (*)"_s;
    const QStringList patterns = acceptedFilePatterns(accepted);
    if (patterns.isEmpty())
        return {all};
    return {Lang::t(u"file_filter_accepted"_s, language) + u" ("_s + patterns.join(u' ') + u')', all};
}

} // namespace ordalis
