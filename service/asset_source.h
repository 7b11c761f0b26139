#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// Read-only access to the files under www/: either the copy compiled into the
// binary or a directory on disk (--www, handy while editing pages).
class AssetSource
{
public:
    static AssetSource compiledIn();
    static AssetSource directory(const QString &path);

    // Contents of a file given relative to the www root ("static/app.css"),
    // or nothing when it is missing, a directory, or would leave the root.
    std::optional<QByteArray> read(QStringView relativePath) const;

    QString root() const { return m_root; }

    // Rejects "..", empty segments, absolute paths, backslashes and NULs, so a
    // request path can never name a file outside the root.
    static bool isSafeRelativePath(QStringView relativePath);

    static QByteArray contentTypeFor(QStringView fileName);

private:
    AssetSource(QString root, bool onDisk);

    QString m_root;
    bool m_onDisk = false;
};
