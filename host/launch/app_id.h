#pragma once

#include <QStringView>

namespace ordalis {

// The application ID: desktop entry, D-Bus name, notification hints.
inline constexpr QStringView kAppId = u"app.ordalis.Ordalis";

} // namespace ordalis
