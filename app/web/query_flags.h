#pragma once

#include <QRgb>
#include <QString>
#include <QUrl>

#include <optional>

namespace ordalis {

// The form of an address that the link tests below compare.
QString addressOf(const QUrl &url);

// Form-decoded value of a query parameter of a leniently parsed address;
// none when the address does not parse or lacks the parameter. With the
// parameter given more than once, the first occurrence counts.
std::optional<QString> queryFlag(const QString &address, const QString &name);

// Explore side (main file) link tests.
bool mtNoPush(const QString &address);
bool mtNoBlur(const QString &address);
bool mtEsLinkExterno(const QString &address);
bool mtRecargarPadreAlVolver(const QString &address);

namespace perfil {
// Profile side link tests.
bool mtNoPush(const QString &address);
bool mtNoBlur(const QString &address);
bool mtVibracionLarga(const QString &address);
// Colour around the profile page's web view.
QRgb mtTopColor(const QString &address, const QString &tabInterno);
} // namespace perfil

} // namespace ordalis
