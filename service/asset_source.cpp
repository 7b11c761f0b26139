#include "asset_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

AssetSource::AssetSource(QString root, bool onDisk) : m_root(std::move(root)), m_onDisk(onDisk)
{}

AssetSource AssetSource::compiledIn()
{
    return AssetSource(u":/www"_s, false);
}

AssetSource AssetSource::directory(const QString &path)
{
    return AssetSource(QFileInfo(path).canonicalFilePath(), true);
}

bool AssetSource::isSafeRelativePath(QStringView relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(u'/'))
        return false;
    if (relativePath.contains(u'\\') || relativePath.contains(QChar(u'\0')))
        return false;
    for (QStringView segment : relativePath.split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

std::optional<QByteArray> AssetSource::read(QStringView relativePath) const
{
    if (m_root.isEmpty() || !isSafeRelativePath(relativePath))
        return std::nullopt;

    const QString path = m_root + u'/' + relativePath.toString();
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // A symlink inside the directory could still point outside it.
    if (m_onDisk && !info.canonicalFilePath().startsWith(m_root + u'/'))
        return std::nullopt;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QByteArray AssetSource::contentTypeFor(QStringView fileName)
{
    struct Entry
    {
        QStringView suffix;
        const char *type;
    };
    static constexpr Entry types[] = {
        {u".css", "text/css; charset=utf-8"},
        {u".js", "text/javascript; charset=utf-8"},
        {u".html", "text/html; charset=utf-8"},
        {u".json", "application/json"},
        {u".txt", "text/plain; charset=utf-8"},
        {u".svg", "image/svg+xml"},
        {u".png", "image/png"},
        {u".jpg", "image/jpeg"},
        {u".jpeg", "image/jpeg"},
        {u".webp", "image/webp"},
        {u".ico", "image/x-icon"},
        {u".woff2", "font/woff2"},
        {u".ics", "text/calendar; charset=utf-8"},
        {u".pdf", "application/pdf"},
    };
    for (const Entry &entry : types) {
        if (fileName.endsWith(entry.suffix, Qt::CaseInsensitive))
            return QByteArray(entry.type);
    }
    return QByteArrayLiteral("application/octet-stream");
}
