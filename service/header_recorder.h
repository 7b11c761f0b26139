#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Keeps the headers a client sent that the shell is responsible for, so that
// tests can check every kind of request it makes (GET /__test/headers).
class HeaderRecorder
{
public:
    static constexpr qsizetype maxEntries = 500;

    void record(const QString &path, const QByteArray &userAgent, const QByteArray &acceptLanguage);
    void clear();

    // [{"path": "/perfil/", "userAgent": "...", "acceptLanguage": "..."}, ...],
    // oldest first; only the newest maxEntries are kept.
    QByteArray toJson() const;

private:
    struct Entry
    {
        QString path;
        QByteArray userAgent;
        QByteArray acceptLanguage;
    };
    QList<Entry> m_entries;
};
