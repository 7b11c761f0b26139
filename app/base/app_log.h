#pragma once

#include <QString>

#include <chrono>

namespace ordalis {

// "[<local ISO time>] [MT] message" on the console, unless the message
// carries one of the noisy service actions.
void mtLog(const QString &message);

// Local wall-clock time as "2025-03-01T09:15:02.123" with the microseconds
// appended ("...123456") only when they are not zero.
QString mtLogTimestamp(std::chrono::system_clock::time_point when);

// How an interval reads in a log line: "1 s", else "<n> ms".
QString mtLogSpan(std::chrono::milliseconds interval);

// Messages containing these actions are dropped by both app-side logs.
bool mtLogSuppressed(const QString &message);

namespace perfil {
// The profile side's own log: "[MT PERFIL] message", no time stamp.
void mtLog(const QString &message);
} // namespace perfil

} // namespace ordalis
