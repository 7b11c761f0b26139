/*
 * Gathers standard input in a buffer, cuts whole lines from it into a queue of word lists, and
 * runs the handler on one entry at a time.
 */
#include "command_reader.h"

#include <unistd.h>

namespace ordalis::bench {

CommandReader::CommandReader(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &CommandReader::readAvailable);
}

void CommandReader::readAvailable()
{
    char chunk[4096];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) {
        // At end of input the descriptor stays readable, so an enabled notifier would keep firing.
        m_notifier.setEnabled(false);
        emit endOfInput();
        return;
    }
    m_buffer.append(chunk, count);
    qsizetype end = 0;
    // A partial line waits in the buffer for its newline. Decoding only whole lines keeps a UTF-8
    // character intact when two reads split it.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (!line.isEmpty())
            m_queue.append(line.split(u' ', Qt::SkipEmptyParts));
    }
    dispatch();
}

void CommandReader::dispatch()
{
    // Re-entered from a handler's nested event loop: the outer call goes on
    // with the queue once the handler returns.
    if (m_busy)
        return;
    m_busy = true;
    while (!m_queue.isEmpty())
        m_handler(m_queue.takeFirst());
    m_busy = false;
}

} // namespace ordalis::bench
