#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

#include <functional>

namespace ordalis::bench {

// Reads commands, one per line, from standard input while the event loop
// runs, and hands them to the handler one at a time: a handler may wait in a
// nested event loop, and the next command only starts once it has returned.
class CommandReader : public QObject
{
    Q_OBJECT

public:
    // The command's words, split at blanks.
    using Handler = std::function<void(const QStringList &words)>;

    explicit CommandReader(Handler handler, QObject *parent = nullptr);

signals:
    // Standard input was closed: whoever drove us has gone.
    void endOfInput();

private:
    void readAvailable();
    void dispatch();

    Handler m_handler;
    QSocketNotifier m_notifier;
    QByteArray m_buffer;
    QList<QStringList> m_queue;
    bool m_busy = false;
};

} // namespace ordalis::bench
