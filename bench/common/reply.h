#pragma once

#include <QString>

namespace ordalis::bench {

// The one answer line a benchmark process writes for each command:
// "OK <command> key=value ..." or "FAIL <command> <reason>". Values never
// contain blanks, so a reader can split at them.
class Reply
{
public:
    explicit Reply(QString command) : m_command(std::move(command)) {}

    Reply &add(const QString &key, const QString &value);
    Reply &add(const QString &key, int value);
    Reply &add(const QString &key, qint64 value);
    Reply &add(const QString &key, double value);
    Reply &add(const QString &key, bool value);

    void ok() const;
    void fail(const QString &reason) const;

    // Any other line (announcements such as "BASELINE READY 412").
    static void line(const QString &text);

private:
    QString m_command;
    QString m_fields;
};

} // namespace ordalis::bench
