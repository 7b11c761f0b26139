#pragma once

#include "base/shared_signals.h"

#include <QString>

namespace ordalis {

// The channel the app side and the native host talk push over.
inline constexpr QStringView kPushChannelName = u"ordalis/push";

// Phone number and account kind of the last permission request; the token
// upload reads them. None until a page asks for push.
NullableString &mtPushTelefono();
NullableString &mtPushTipo();

// Installs the handler of the native side's calls on the push channel,
// replacing any handler installed before.
void mtPushInicializarHandlerUnico();

// A page asked for push: remembers who asked, then asks the native side for
// permission. The token, if any, comes later through "onToken".
void mtPedirPushToken(const QString &telefono, const QString &tipo);

// A page asked whether push is still allowed for this user; a denied
// permission is reported to the service.
void mtVerificarPushActivo(const QString &telefono, const QString &tipo);

// Uploads a device token for the phone number and account kind of the last
// permission request; without one in this run, for those of the last upload
// the service took (kept across runs).
void mtEnviarPushTokenAlServidor(const QString &token);

// A token from the native side: logged (as a fingerprint) and uploaded.
void mtPushRecibirToken(const QString &token);

// How a token shows in the log: the token is a push address that anyone
// holding it can send to, so only a fingerprint and its length are written.
QString mtPushTokenParaLog(const QString &token);

} // namespace ordalis
