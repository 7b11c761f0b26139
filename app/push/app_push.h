#pragma once

#include "shell/shared_signals.h"

#include <QString>

namespace ordalis {

// Phone number and account kind of the last permission request; the token
// upload reads them. None until a page asks for push.
NullableString &mtPushTelefono();
NullableString &mtPushTipo();

// A page asked for push: remembers who asked, then asks the native side for
// permission.
void mtPedirPushToken(const QString &telefono, const QString &tipo);

// A page asked whether push is still allowed for this user.
void mtVerificarPushActivo(const QString &telefono, const QString &tipo);

} // namespace ordalis
