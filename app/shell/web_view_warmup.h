#pragma once

#include <QString>

class QObject;

namespace ordalis {

// Creates a throw-away web view on the shared profile that loads
// "about:blank", so the engine's helper processes start before they are
// needed. context must live in a QML engine. Returns an error text, or an
// empty string on success.
QString warmUpWebView(QObject *context);

} // namespace ordalis
