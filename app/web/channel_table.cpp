#include "channel_table.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Every channel but MTCSV carries a short text. 64 Ki code units is far above
// any real one, yet small enough that logging, parsing and showing it stays
// cheap (a 10 MB address held the UI for seconds and the share sheet kept
// hundreds of MB). MTCSV carries a whole export file, so it gets 32 Mi code
// units (32 MB of plain CSV): room for large exports, and still a bound on
// what one message makes the app hold.
constexpr qsizetype kShortMessage = 64 * 1024;
constexpr qsizetype kExportFile = 32 * 1024 * 1024;
constexpr qint8 kNone = -1;

// Positions by page kind: Explore, Perfil, Push, PerfilPush. The pushed
// pages register MTHAPTIC before MTPUSH.
constexpr ChannelSpec kChannels[] = {
    {Channel::Log, u"MTLOG", kShortMessage, {0, 0, 0, 0}},           // a log text or command
    {Channel::Push, u"MTPUSH", kShortMessage, {1, 1, 2, 2}},         // {"telefono", "tipo", "accion"}
    {Channel::Haptic, u"MTHAPTIC", kShortMessage, {2, 2, 1, 1}},     // a haptic kind
    {Channel::Share, u"MTSHARE", kShortMessage, {kNone, 3, 3, 3}},   // {"url"}: one address
    {Channel::Csv, u"MTCSV", kExportFile, {kNone, 4, kNone, kNone}}, // {"filename", "content"}: a whole file
};

} // namespace

std::span<const ChannelSpec> channelTable()
{
    return kChannels;
}

const ChannelSpec &channelSpec(Channel channel)
{
    const auto found = std::find_if(std::begin(kChannels), std::end(kChannels),
                                    [channel](const ChannelSpec &spec) { return spec.channel == channel; });
    Q_ASSERT(found != std::end(kChannels));
    return *found;
}

std::optional<Channel> channelNamed(QStringView name)
{
    for (const ChannelSpec &spec : kChannels) {
        if (spec.name == name)
            return spec.channel;
    }
    return std::nullopt;
}

QString channelName(Channel channel)
{
    return channelSpec(channel).name.toString();
}

qsizetype channelMessageLimit(Channel channel)
{
    return channelSpec(channel).maxLength;
}

QList<Channel> channelsFor(PageKind kind)
{
    QList<const ChannelSpec *> given;
    for (const ChannelSpec &spec : kChannels) {
        if (spec.givenTo(kind))
            given.append(&spec);
    }
    const auto index = std::size_t(kind);
    std::sort(given.begin(), given.end(),
              [index](const ChannelSpec *a, const ChannelSpec *b) { return a->position[index] < b->position[index]; });
    QList<Channel> channels;
    for (const ChannelSpec *spec : std::as_const(given))
        channels.append(spec->channel);
    return channels;
}

QStringList channelNamesFor(PageKind kind)
{
    QStringList names;
    for (Channel channel : channelsFor(kind))
        names.append(channelName(channel));
    return names;
}

} // namespace ordalis
