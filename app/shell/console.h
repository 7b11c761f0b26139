#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ordalis {

// Writes one line to standard output. Every console line of the app side goes
// through here, so tests can read what a user would see in the terminal.
void consoleWrite(const QString &line);

// Captures console lines for the lifetime of the object (tests only).
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    // Lines containing text, in order.
    QStringList linesContaining(const QString &text) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    std::function<void(const QString &)> m_previous;
};

} // namespace ordalis
