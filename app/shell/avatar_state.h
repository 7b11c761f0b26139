#pragma once

#include "base/mt_signal.h"
#include "base/shared_signals.h"

#include <QRgb>
#include <QString>

namespace ordalis {

// The user's avatar and appointments, shared by the profile page (writer) and
// the tab bar (reader) for the whole process.
struct AvatarState
{
    NullableString mtAvatarUrl;
    bool mtSesionActiva = false;
    QString mtAvatarInicial;
    QString mtAvatarColor;
    bool mtHayTurnos = false;
    MtSignal<int> mtAvatarSignal{0};
    MtSignal<int> mtTurnosCantidadSignal{0};
};

AvatarState &avatarState();

// Sets the appointments count (negative counts as 0); flips the pulsing dot.
void mtSetTurnosCantidad(int cantidad);

// "#1E88E5" -> 0xFF1E88E5. The first "#" is dropped, "FF" put in front and the
// rest read as hexadecimal; no digits, or digits that do not parse, give
// 0xFFEEEEEE.
QRgb mtAvatarColorFromText(const QString &color);

} // namespace ordalis
