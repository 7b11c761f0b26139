// Feeds one arbitrary text to every parser of page-posted data: the channel
// message parsers, the "turnos:" count, the profile page's avatar messages,
// the query-flag tests of link addresses and the export file name check. An
// input whose first line names a channel of the page contract's table (the
// seeds are written so) is also that channel's message, within its size
// limit, handled as the pages handle that channel. Beyond crashes and
// sanitizer reports, it stops on results that break the parsers' own
// promises, and on any console line that carries a control character.

#include "base/console.h"
#include "base/service_config.h"
#include "shell/avatar_state.h"
#include "web/channel_messages.h"
#include "web/channel_table.h"
#include "web/external_links.h"
#include "web/query_flags.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Exactly one of value and error.
template <typename T>
void checkParsed(const ordalis::Parsed<T> &parsed)
{
    require(parsed.value.has_value() == parsed.error.isEmpty());
}

void fuzzChannelParsers(const QString &input)
{
    const auto push = ordalis::parsePushMessage(input);
    checkParsed(push);
    if (push.value)
        require(!push.value->tipo.isNull() && !push.value->accion.isNull());
    checkParsed(ordalis::parseShareMessage(input));
    const auto csv = ordalis::parseCsvMessage(input);
    checkParsed(csv);
    if (csv.value)
        require(!csv.value->filename.isNull() && ordalis::csvFileNameProblem(csv.value->filename).isEmpty());

    ordalis::parseTurnos(input);
    ordalis::parseTurnos(u"turnos:"_s + input);
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return ordalis::isControlCharacter(c.unicode()); });
}

// The whole input as the file name of an export: taken exactly when it has no
// control character, refused otherwise.
void fuzzCsvFileName(const QString &input)
{
    const QJsonObject object{{u"filename"_s, input}, {u"content"_s, u"x"_s}};
    const QString message = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    const auto csv = ordalis::parseCsvMessage(message);
    checkParsed(csv);
    const bool clean = !hasControlCharacter(input);
    require(ordalis::csvFileNameProblem(input).isEmpty() == clean);
    require(csv.value.has_value() == clean);
    if (csv.value)
        require(csv.value->filename == input);
}

void fuzzLogEscape(const QString &input)
{
    const QString escaped = ordalis::escapeControlCharacters(input);
    require(!hasControlCharacter(escaped));
    require((escaped == input) == !hasControlCharacter(input));
}

void fuzzAvatarMessages(const QString &input)
{
    const QString origin = ordalis::mtServiceOrigin();
    ordalis::applyPerfilAvatarMessage(input, origin);
    for (const QString &prefix : {u"session:"_s, u"avatar:"_s, u"inicial:"_s}) {
        const int before = ordalis::avatarState().mtAvatarSignal.value();
        require(ordalis::applyPerfilAvatarMessage(prefix + input, origin));
        // An initial message only bumps when it changes something; repeating
        // it must leave the state alone.
        if (prefix == u"inicial:"_s) {
            const int afterFirst = ordalis::avatarState().mtAvatarSignal.value();
            ordalis::applyPerfilAvatarMessage(prefix + input, origin);
            require(ordalis::avatarState().mtAvatarSignal.value() == afterFirst);
        }
        require(ordalis::avatarState().mtAvatarSignal.value() >= before);
    }
}

void fuzzLinkTests(const QString &input)
{
    // First line: a parameter name; the rest: an address. The whole input is
    // also tried as an address.
    const qsizetype newline = input.indexOf(u'\n');
    if (newline >= 0)
        ordalis::queryFlag(input.mid(newline + 1), input.left(newline));

    const std::optional<QString> reload = ordalis::queryFlag(input, u"mt_reload_padre"_s);
    require(ordalis::mtRecargarPadreAlVolver(input) == (reload && *reload == "1"_L1));
    const std::optional<QString> push = ordalis::queryFlag(input, u"mt_push"_s);
    if (push && *push == "0"_L1)
        require(ordalis::mtNoPush(input) && ordalis::perfil::mtNoPush(input));
    ordalis::mtEsLinkExterno(input);
    ordalis::mtNoBlur(input);
    ordalis::perfil::mtNoBlur(input);
    ordalis::perfil::mtVibracionLarga(input);
    ordalis::perfil::mtTopColor(input, input);
}

// "MTPUSH\n{...}": the message of the channel named on the first line.
void fuzzChannelMessage(const QString &input)
{
    const qsizetype newline = input.indexOf(u'\n');
    if (newline < 0)
        return;
    const std::optional<ordalis::Channel> channel = ordalis::channelNamed(QStringView(input).left(newline));
    if (!channel)
        return;
    const QString message = input.mid(newline + 1);
    // A longer message is refused before anything reads it.
    if (message.size() > ordalis::channelMessageLimit(*channel))
        return;
    switch (*channel) {
    case ordalis::Channel::Log:
        ordalis::parseTurnos(message);
        ordalis::applyPerfilAvatarMessage(message, ordalis::mtServiceOrigin());
        return;
    case ordalis::Channel::Push:
        checkParsed(ordalis::parsePushMessage(message));
        return;
    case ordalis::Channel::Haptic:
        ordalis::hapticKindFromType(message);
        return;
    case ordalis::Channel::Share:
        checkParsed(ordalis::parseShareMessage(message));
        return;
    case ordalis::Channel::Csv:
        checkParsed(ordalis::parseCsvMessage(message));
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Keeps the avatar log lines off the fuzzer's output.
    ordalis::ConsoleCapture quiet;
    fuzzChannelParsers(input);
    fuzzChannelMessage(input);
    fuzzCsvFileName(input);
    fuzzLogEscape(input);
    fuzzAvatarMessages(input);
    fuzzLinkTests(input);
    // The avatar messages log page text; no line may carry a control character.
    for (const QString &line : quiet.lines())
        require(!hasControlCharacter(line));
    return 0;
}
