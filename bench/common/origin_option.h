#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QCoreApplication;

namespace ordalis::bench {

// Reads the one option both bench processes take, --origin URL (with
// --help). Empty when it is missing or not an absolute URL with a host.
std::optional<QUrl> originFromCommandLine(const QCoreApplication &app, const QString &description);

} // namespace ordalis::bench
