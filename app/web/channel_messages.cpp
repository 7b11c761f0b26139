#include "channel_messages.h"

#include "base/app_log.h"
#include "base/console.h"
#include "shell/avatar_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The text after the first occurrence of prefix; the whole text when absent.
QString textAfter(const QString &message, QLatin1StringView prefix)
{
    const qsizetype at = message.indexOf(prefix);
    return at < 0 ? message : message.mid(at + prefix.size());
}

// A JSON value in the text form the pages' values are used in: strings as
// they are, numbers as their digits (never an exponent for whole numbers, so
// a phone number stays a phone number), containers as compact JSON.
QString jsonValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole)
            return QString::number(whole);
        const double number = value.toDouble();
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        if (std::trunc(number) == number && std::fabs(number) <= exactLimit)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

// The message as a JSON object, or the error text for the parse-error line.
std::optional<QJsonObject> jsonObject(const QString &message, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString() + u" at offset "_s + QString::number(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = u"not a JSON object"_s;
        return std::nullopt;
    }
    return document.object();
}

// A value that must be a string when present; missing or null gives fallback.
std::optional<QString> optionalString(const QJsonObject &object, const QString &key, const QString &fallback,
                                      QString &error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString()) {
        error = u"\""_s + key + u"\" is not a string"_s;
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

int parseTurnos(const QString &message)
{
    bool ok = false;
    const int count = textAfter(message, "turnos:"_L1).trimmed().toInt(&ok, 10);
    return ok ? count : 0;
}

Parsed<PushRequest> parsePushMessage(const QString &message)
{
    Parsed<PushRequest> parsed;
    const std::optional<QJsonObject> object = jsonObject(message, parsed.error);
    if (!object)
        return parsed;
    // Every value is used in its text form (a number as its digits).
    const auto text = [&object](QLatin1StringView key, const QString &fallback) {
        const QJsonValue value = object->value(key);
        return value.isUndefined() || value.isNull() ? fallback : jsonValueText(value);
    };
    parsed.value = PushRequest{jsonValueText(object->value("telefono"_L1)), text("tipo"_L1, u"cliente"_s),
                               text("accion"_L1, u"solicitar"_s)};
    return parsed;
}

Parsed<ShareRequest> parseShareMessage(const QString &message)
{
    Parsed<ShareRequest> parsed;
    const std::optional<QJsonObject> object = jsonObject(message, parsed.error);
    if (object)
        parsed.value = ShareRequest{jsonValueText(object->value("url"_L1))};
    return parsed;
}

Parsed<CsvRequest> parseCsvMessage(const QString &message)
{
    Parsed<CsvRequest> parsed;
    const std::optional<QJsonObject> object = jsonObject(message, parsed.error);
    if (!object)
        return parsed;
    const auto filename = optionalString(*object, u"filename"_s, u"archivo.csv"_s, parsed.error);
    if (!filename)
        return parsed;
    if (const QString problem = csvFileNameProblem(*filename); !problem.isEmpty()) {
        parsed.error = u"\"filename\" "_s + problem;
        return parsed;
    }
    const auto content = optionalString(*object, u"content"_s, QString(), parsed.error);
    if (!content)
        return parsed;
    parsed.value = CsvRequest{*filename, *content};
    return parsed;
}

QString csvFileNameProblem(const QString &fileName)
{
    for (const QChar c : fileName) {
        if (isControlCharacter(c.unicode()))
            return u"contains the control character U+"_s
                   + u"%1"_s.arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

bool applyPerfilAvatarMessage(const QString &message, const QString &serviceOrigin)
{
    AvatarState &state = avatarState();

    if (message.startsWith("session:"_L1)) {
        const bool active = textAfter(message, "session:"_L1).trimmed() == "1"_L1;
        if (active != state.mtSesionActiva) {
            state.mtSesionActiva = active;
            state.mtAvatarSignal.bump();
            perfil::mtLog(u"Sesion activa: "_s + (active ? u"true"_s : u"false"_s));
        }
        return true;
    }

    if (message.startsWith("avatar:"_L1)) {
        const QString path = textAfter(message, "avatar:"_L1).trimmed();
        if (path == "__none__"_L1) {
            if (state.mtAvatarUrl) {
                state.mtAvatarUrl.reset();
                state.mtAvatarSignal.bump();
                perfil::mtLog(u"Avatar reset (sin sesion)"_s);
            }
            return true;
        }
        const QString address = path.startsWith("http"_L1) ? path : serviceOrigin + path;
        // Stored and announced every time, changed or not: the bar may have
        // failed to load the same address before.
        state.mtAvatarUrl = address;
        state.mtAvatarInicial.clear();
        state.mtAvatarColor.clear();
        state.mtAvatarSignal.bump();
        perfil::mtLog(u"Avatar guardado: "_s + address);
        return true;
    }

    if (message.startsWith("inicial:"_L1)) {
        const QStringList pieces = textAfter(message, "inicial:"_L1).split(u'|');
        const QString letter = pieces.value(0).trimmed();
        const QString color = pieces.value(1).trimmed();
        if (letter != state.mtAvatarInicial || color != state.mtAvatarColor) {
            state.mtAvatarInicial = letter;
            state.mtAvatarColor = color;
            state.mtAvatarSignal.bump();
            perfil::mtLog(u"Inicial guardada: "_s + letter + u' ' + color);
        }
        return true;
    }

    return false;
}

} // namespace ordalis
