#pragma once

#include <QStringList>

#include <QtGlobal>

namespace ordalis {

// The warnings (and worse) that one of Qt's logging categories gives on this
// thread while the capture lives: what QtSvg says of a document it reads,
// which it only logs. Every other message, and any from other threads, goes
// on where it went. Captures nest; the last one made on a thread takes.
class MessageCapture
{
public:
    explicit MessageCapture(const char *category);
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    const char *m_category;
    MessageCapture *m_outer;
    QStringList m_messages;
};

} // namespace ordalis
