/*
 * Writes console lines, cut to a length and with control characters escaped, to stdout or to a
 * replacement sink. consoleWrite does both steps before it picks the target. A ConsoleCapture
 * swaps the shared sink for one that collects the finished lines, and puts the earlier one back
 * when destroyed.
 */
#include "console.h"

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> current;
    return current;
}

} // namespace

bool isControlCharacter(char16_t c)
{
    // Bidirectional marks, embeddings, overrides and isolates reorder what a
    // reader sees of the rest of the line.
    const bool bidi = c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || bidi;
}

QString escapeControlCharacters(const QString &text)
{
    // Nearly every line has none: hand the same text back without a copy.
    const auto first =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return isControlCharacter(c.unicode()); });
    if (first == text.cend())
        return text;

    QString escaped;
    escaped.reserve(text.size() + 16);
    escaped.append(QStringView(text.cbegin(), first));
    for (auto it = first; it != text.cend(); ++it) {
        const char16_t c = it->unicode();
        if (!isControlCharacter(c)) {
            escaped.append(*it);
            continue;
        }
        switch (c) {
        case u'\n':
            escaped.append(u"\\n");
            break;
        case u'\r':
            escaped.append(u"\\r");
            break;
        case u'\t':
            escaped.append(u"\\t");
            break;
        default:
            escaped.append(c < 0x100 ? u"\\x"_s + QString::number(c, 16).toUpper().rightJustified(2, u'0')
                                     : u"\\u"_s + QString::number(c, 16).toUpper());
        }
    }
    return escaped;
}

QString capLineLength(const QString &line)
{
    if (line.size() <= kMaxLineLength)
        return line;
    // 5000 units keep 4096 and report 904; if the last kept unit is a high surrogate, 4095 and
    // 905.
    qsizetype cut = kMaxLineLength;
    // Not between the halves of a character outside the basic plane.
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut) + u"...(+%1 caracteres)"_s.arg(line.size() - cut);
}

void consoleWrite(const QString &rawLine)
{
    // Cutting first keeps an escape from being split and counts the original units; the escaped
    // line may exceed kMaxLineLength.
    const QString line = escapeControlCharacters(capLineLength(rawLine));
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
    // Captures that overlap must end in reverse order, or this would bring back a sink whose
    // object is gone.
    sink() = m_previous;
}

QStringList ConsoleCapture::linesContaining(const QString &text) const
{
    return m_lines.filter(text);
}

} // namespace ordalis
