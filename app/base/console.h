#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ordalis {

// Writes one line to standard output. Every console line of the app side goes
// through here, so tests can read what a user would see in the terminal.
// Control characters are written escaped (see escapeControlCharacters): much
// of what is logged comes from pages, and a page must not be able to start a
// line of its own or steer the terminal.
void consoleWrite(const QString &line);

// Lines are cut at this many UTF-16 code units (before escaping): much of
// what is logged (titles, addresses, messages) is a page's to choose.
inline constexpr qsizetype kMaxLineLength = 4096;

// The line cut to kMaxLineLength, ending in "...(+N caracteres)" with the
// number of code units left out; shorter lines as they are.
QString capLineLength(const QString &line);

// C0 controls (NUL to U+001F: tab, line feed, carriage return, escape...),
// DEL, C1 controls (U+0080 to U+009F, next line among them) and the line and
// paragraph separators U+2028 and U+2029, and the bidirectional controls
// (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069): whatever can end a
// line, drive a terminal or reorder the text around it rather than show as
// text.
bool isControlCharacter(char16_t c);

// The text with each control character as a visible escape: "\n", "\r" and
// "\t", "\xNN" for the others below U+0100, "\u2028" and "\u2029". Any
// other text, backslashes included, is kept as it is.
QString escapeControlCharacters(const QString &text);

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
