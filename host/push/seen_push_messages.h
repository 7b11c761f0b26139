#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ordalis {

// The messages taken lately, so that one delivered again (the distributor
// did not hear the acknowledgement, or started over) is not shown twice.
// A message is known by its id and its bytes together: an encrypted message
// is never the same twice, and a distributor that numbers its messages
// afresh after a restart does not hide a new one behind an old id. Kept in
// a file only the user can read, so a restart keeps them; the latest
// kMaxKept only.
class SeenPushMessages
{
public:
    static constexpr qsizetype kMaxKept = 256;

    // push-messages.json beside the settings.
    static QString defaultFile();

    explicit SeenPushMessages(QString file = defaultFile());

    // Whether the message was taken before; remembers it if not.
    bool seenBefore(const QString &messageId, const QByteArray &message);

private:
    static QString keyOf(const QString &messageId, const QByteArray &message);
    void load();
    void save() const;

    QString m_file;
    QStringList m_keys; // oldest first
    bool m_loaded = false;
};

} // namespace ordalis
