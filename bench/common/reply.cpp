/*
 * Collects key=value fields as text and writes them as one flushed line; the typed overloads
 * format their value and pass it to the string one.
 */
#include "reply.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

Reply &Reply::add(const QString &key, const QString &value)
{
    QString clean = value;
    // "Mis turnos" becomes "Mis_turnos", and an empty value becomes "-", so that each key still
    // has something after its "=".
    clean.replace(u' ', u'_');
    m_fields += u' ' + key + u'=' + (clean.isEmpty() ? u"-"_s : clean);
    return *this;
}

Reply &Reply::add(const QString &key, int value)
{
    return add(key, QString::number(value));
}

Reply &Reply::add(const QString &key, qint64 value)
{
    return add(key, QString::number(value));
}

Reply &Reply::add(const QString &key, double value)
{
    return add(key, QString::number(value, 'f', 2));
}

Reply &Reply::add(const QString &key, bool value)
{
    return add(key, value ? u"1"_s : u"0"_s);
}

void Reply::ok() const
{
    line(u"OK "_s + m_command + m_fields);
}

void Reply::fail(const QString &reason) const
{
    // A line break in the reason would split the answer in two.
    line(u"FAIL "_s + m_command + u' ' + QString(reason).replace(u'\n', u' '));
}

void Reply::line(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Output to a pipe is buffered in blocks; without the flush a waiting reader would not see the
    // answer.
    std::fflush(stdout);
}

} // namespace ordalis::bench
