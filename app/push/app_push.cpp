#include "app_push.h"

#include "shell/app_log.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// Until the native push bridge exists every channel call fails with this.
constexpr auto kCanalNoDisponible = "canal de push no disponible"_L1;
} // namespace

NullableString &mtPushTelefono()
{
    static NullableString telefono;
    return telefono;
}

NullableString &mtPushTipo()
{
    static NullableString tipo;
    return tipo;
}

void mtPedirPushToken(const QString &telefono, const QString &tipo)
{
    // Stored first, so a token that arrives later is uploaded with them.
    mtPushTelefono() = telefono;
    mtPushTipo() = tipo;
    mtLog(u"PUSH PERMISO ERROR: "_s + kCanalNoDisponible);
}

void mtVerificarPushActivo(const QString &telefono, const QString &tipo)
{
    Q_UNUSED(tipo);
    if (telefono.isEmpty())
        return;
    mtLog(u"PUSH STATUS ERROR: "_s + kCanalNoDisponible);
}

} // namespace ordalis
