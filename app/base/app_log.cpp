/*
 * Formats the app side's log lines and hands them to consoleWrite. Both mtLog functions first ask
 * mtLogSuppressed, so a message it matches reaches neither log. Only the one outside perfil stamps
 * the time.
 */
#include "app_log.h"

#include "console.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace ordalis {

bool mtLogSuppressed(const QString &message)
{
    return message.contains("mt_action=resumen"_L1) || message.contains("mt_action=disp_estado"_L1);
}

QString mtLogTimestamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(when.time_since_epoch());
    const qint64 msecs = duration_cast<milliseconds>(sinceEpoch).count();
    // What is left below the millisecond: 1500123456 µs gives 1500123 ms and 456, for six
    // fractional digits in all.
    const auto micros = static_cast<int>(sinceEpoch.count() - msecs * 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    QString text = local.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    // Padded to three digits, so 7 µs reads "007" and not as 700.
    if (micros != 0)
        text += u"%1"_s.arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

QString mtLogSpan(std::chrono::milliseconds interval)
{
    return interval == std::chrono::seconds(1) ? u"1 s"_s : QString::number(interval.count()) + u" ms"_s;
}

void mtLog(const QString &message)
{
    if (mtLogSuppressed(message))
        return;
    consoleWrite(u"["_s + mtLogTimestamp(std::chrono::system_clock::now()) + u"] [MT] "_s + message);
}

namespace perfil {
void mtLog(const QString &message)
{
    if (mtLogSuppressed(message))
        return;
    consoleWrite(u"[MT PERFIL] "_s + message);
}
} // namespace perfil

} // namespace ordalis
