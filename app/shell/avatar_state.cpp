#include "avatar_state.h"

using namespace Qt::StringLiterals;

namespace ordalis {

AvatarState &avatarState()
{
    static AvatarState state;
    return state;
}

void mtSetTurnosCantidad(int cantidad)
{
    AvatarState &state = avatarState();
    cantidad = std::max(cantidad, 0);
    state.mtTurnosCantidadSignal.set(cantidad);
    const bool hay = cantidad > 0;
    if (hay != state.mtHayTurnos) {
        state.mtHayTurnos = hay;
        state.mtAvatarSignal.bump();
    }
}

QRgb mtAvatarColorFromText(const QString &color)
{
    QString digits = color;
    const qsizetype hash = digits.indexOf(u'#');
    if (hash >= 0)
        digits.remove(hash, 1);
    // No digits is no colour, not the 0xFF that "FF" alone would read as.
    if (digits.isEmpty())
        return 0xFFEEEEEE;
    bool ok = false;
    const qulonglong value = (u"FF"_s + digits).toULongLong(&ok, 16);
    if (!ok)
        return 0xFFEEEEEE;
    return static_cast<QRgb>(value & 0xFFFFFFFFull);
}

} // namespace ordalis
