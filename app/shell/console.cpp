#include "console.h"

#include <cstdio>

namespace ordalis {

namespace {

std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> current;
    return current;
}

} // namespace

void consoleWrite(const QString &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

ConsoleCapture::ConsoleCapture() : m_previous(sink())
{
    sink() = [this](const QString &line) { m_lines.append(line); };
}

ConsoleCapture::~ConsoleCapture()
{
    sink() = m_previous;
}

QStringList ConsoleCapture::linesContaining(const QString &text) const
{
    return m_lines.filter(text);
}

} // namespace ordalis
