#include "download_names.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

bool isUnsafeCharacter(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    // Forbidden in names elsewhere (the files may be copied to such disks).
    return QStringView(u"<>:\"|?*").contains(c);
}

// "recibo.pdf" -> {"recibo", ".pdf"}; a name without a dot after its first
// character has no ending.
std::pair<QString, QString> splitEnding(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// Cuts text from its end until it fits in bytes of UTF-8, never inside a
// surrogate pair.
QString fitBytes(QString text, qsizetype bytes)
{
    // No character takes fewer bytes than UTF-16 units: a first cut that
    // bounds the loop below, whatever the length a server sent.
    if (text.size() > bytes) {
        text.truncate(bytes);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    while (!text.isEmpty() && text.toUtf8().size() > bytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

QString trimmedName(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && (text.at(start) == u'.' || text.at(start).isSpace()))
        ++start;
    qsizetype end = text.size();
    while (end > start && (text.at(end - 1) == u'.' || text.at(end - 1).isSpace()))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString safeDownloadName(const QString &suggested, const QString &fallback)
{
    // The last part of a path, whichever separator it uses.
    QString name = suggested;
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (separator >= 0)
        name = name.mid(separator + 1);

    QString clean;
    clean.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += name.at(++i);
            continue;
        }
        if (c.isSurrogate())
            continue;
        if (isUnsafeCharacter(c))
            continue;
        // Any other space (a tab stop, a no-break space) becomes a plain one.
        clean += c.isSpace() ? QChar(u' ') : c;
    }
    clean = trimmedName(clean.simplified());

    if (clean.toUtf8().size() > kMaxDownloadNameBytes) {
        auto [stem, ending] = splitEnding(clean);
        // An ending longer than a real one is part of the name.
        if (ending.size() > 16) {
            stem = clean;
            ending.clear();
        }
        clean = trimmedName(fitBytes(stem, kMaxDownloadNameBytes - ending.toUtf8().size())) + ending;
        clean = trimmedName(clean);
    }
    return clean.isEmpty() ? fallback : clean;
}

QString uniqueDownloadName(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    const auto [stem, ending] = splitEnding(name);
    // Bounded: a folder that already holds this many copies gets none more.
    constexpr int kMaxNumber = 9999;
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString candidate = u"%1 (%2)%3"_s.arg(stem).arg(number).arg(ending);
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

QString partialNameOf(const QString &name)
{
    return name + u".part"_s;
}

QString writingNameOf(const QString &partialName)
{
    return partialName + u".download"_s;
}

bool downloadNameTaken(const QString &folderPath, const QString &name)
{
    const QDir folder(folderPath);
    const QString partial = partialNameOf(name);
    return folder.exists(name) || folder.exists(partial) || folder.exists(writingNameOf(partial));
}

bool isLaunchableName(const QString &name)
{
    static const QStringList endings = {
        u".desktop"_s, u".sh"_s,  u".bash"_s, u".run"_s, u".bin"_s,        u".appimage"_s, u".exe"_s,
        u".msi"_s,     u".bat"_s, u".cmd"_s,  u".com"_s, u".jar"_s,        u".py"_s,       u".pl"_s,
        u".deb"_s,     u".rpm"_s, u".js"_s,   u".vbs"_s, u".flatpakref"_s,
    };
    const QString lower = name.toLower();
    for (const QString &ending : endings) {
        if (lower.endsWith(ending))
            return true;
    }
    return false;
}

} // namespace ordalis
