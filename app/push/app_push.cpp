#include "app_push.h"

#include "base/app_log.h"
#include "base/service_config.h"
#include "form_post.h"
#include "kept_push_owner.h"
#include "platform/method_channel.h"
#include "shell/tabs.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

MethodChannel &pushChannel()
{
    static MethodChannel channel(kPushChannelName.toString(), MethodMessenger::Side::App);
    return channel;
}

QUrl serviceUrl(const QString &path)
{
    return QUrl(mtServiceOrigin() + path);
}

MethodReply notAString(const MethodCall &call)
{
    return MethodReply::error(u"argumento_invalido"_s, call.method + u" espera un texto"_s);
}

void onPushCall(const MethodCall &call, const ReplyHandler &reply)
{
    if (call.method == u"onToken") {
        if (call.argument.typeId() != QMetaType::QString)
            return reply(notAString(call));
        mtPushRecibirToken(call.argument.toString());
    } else if (call.method == u"onNotificationTap") {
        if (call.argument.typeId() != QMetaType::QString)
            return reply(notAString(call));
        const QString url = call.argument.toString();
        mtLog(u"PUSH TAP: "_s + url);
        mtPushUrlDestino().set(url);
    }
    reply(MethodReply::success());
}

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

QString mtPushTokenParaLog(const QString &token)
{
    const QByteArray digest = QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
    return u"huella "_s + QString::fromLatin1(digest.toHex().left(12)) + u" ("_s + QString::number(token.size())
           + u" caracteres)"_s;
}

void mtPushRecibirToken(const QString &token)
{
    mtLog(u"PUSH TOKEN: "_s + mtPushTokenParaLog(token));
    mtEnviarPushTokenAlServidor(token);
}

void mtPushInicializarHandlerUnico()
{
    pushChannel().setMethodCallHandler(&onPushCall);
}

namespace {
// Every tab host installs the handler when it is created.
void installWithTheTabHost()
{
    Tabs::setCreationStep(&mtPushInicializarHandlerUnico);
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(installWithTheTabHost)

void mtPedirPushToken(const QString &telefono, const QString &tipo)
{
    // Stored first, so a token that arrives later is uploaded with them.
    mtPushTelefono() = telefono;
    mtPushTipo() = tipo;
    pushChannel().invokeMethod(u"requestPermission"_s, {}, [](const MethodReply &reply) {
        if (!reply.succeeded()) {
            mtLog(u"PUSH PERMISO ERROR: "_s + reply.failureText());
            return;
        }
        mtLog(u"PUSH PERMISO CONCEDIDO: "_s + (reply.value.toBool() ? u"true"_s : u"false"_s));
    });
}

void mtVerificarPushActivo(const QString &telefono, const QString &tipo)
{
    if (telefono.isEmpty())
        return;
    pushChannel().invokeMethod(u"checkPushStatus"_s, {}, [telefono, tipo](const MethodReply &reply) {
        if (!reply.succeeded()) {
            mtLog(u"PUSH STATUS ERROR: "_s + reply.failureText());
            return;
        }
        const QString status = reply.value.isNull() ? u"unknown"_s : reply.value.toString();
        mtLog(u"PUSH STATUS: "_s + status);
        if (status != u"denied")
            return;
        const FormBody body = {
            {u"mt_action"_s, u"marcar_push_invalido"_s}, {u"telefono"_s, telefono}, {u"tipo"_s, tipo}};
        postForm(serviceUrl(u"/apple_push.php"_s), body, [](const FormPostResult &result) {
            if (result.status)
                mtLog(u"PUSH STATUS denied -> marcado invalido en servidor: "_s + QString::number(*result.status));
            else
                mtLog(u"PUSH STATUS marcar_invalido error: "_s + result.error);
        });
    });
}

void mtEnviarPushTokenAlServidor(const QString &token)
{
    // Who asked in this run; else who the service took the last upload for,
    // so that a subscription that changed while no page asked still
    // reaches it.
    std::optional<PushOwner> owner;
    if (const QString telefono = mtPushTelefono().value_or(QString()); !telefono.isEmpty())
        owner = PushOwner{telefono, mtPushTipo().value_or(QString())};
    else
        owner = keptPushOwner();
    if (!owner) {
        mtLog(u"PUSH TOKEN: sin telefono guardado, no se envia"_s);
        return;
    }
    const bool negocio = owner->tipo == u"negocio"_s;
    // The address and body are fixed now; a later permission request does
    // not change this upload.
    const FormBody body = negocio ? FormBody{{u"mt_action"_s, u"guardar_push_token_negocio"_s},
                                             {u"token"_s, token},
                                             {u"telefono"_s, owner->telefono},
                                             {u"plataforma"_s, u"macos"_s}}
                                  : FormBody{{u"mt2_action"_s, u"guardar_push_token"_s},
                                             {u"token"_s, token},
                                             {u"telefono"_s, owner->telefono},
                                             {u"plataforma"_s, u"macos"_s}};
    const QUrl url = serviceUrl(negocio ? u"/usuario.php"_s : u"/sesion-turnos.php"_s);
    const bool fromThisRun = mtPushTelefono().has_value();
    postForm(url, body, [owner = *owner, fromThisRun](const FormPostResult &result) {
        if (!result.status) {
            mtLog(u"PUSH TOKEN error al enviar: "_s + result.error);
            return;
        }
        if (*result.status >= 200 && *result.status < 300)
            keepPushOwner(owner);
        // The kind current when the answer comes, as the log has always
        // shown; the kept one when no page asked in this run.
        const QString tipo = fromThisRun ? mtPushTipo().value_or(u"null"_s) : owner.tipo;
        mtLog(u"PUSH TOKEN enviado al servidor ("_s + tipo + u"): "_s + QString::number(*result.status));
    });
}

} // namespace ordalis
