#pragma once

#include "page_kind.h"
#include "platform/web_view_commands.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <span>

namespace ordalis {

// One page channel as the contract fixes it.
struct ChannelSpec
{
    Channel channel;
    // The page's global: window.<name>.postMessage(text).
    QStringView name;
    // The longest message, in UTF-16 code units; a longer one is dropped
    // before anything reads it.
    qsizetype maxLength;
    // Where each page kind (indexed by PageKind) registers it, from 0; -1:
    // that kind does not have it.
    std::array<qint8, 4> position;

    bool givenTo(PageKind kind) const { return position[std::size_t(kind)] >= 0; }
};

// Every channel, once: what the page contract, the dispatchers and the fuzz
// target read.
std::span<const ChannelSpec> channelTable();
const ChannelSpec &channelSpec(Channel channel);
std::optional<Channel> channelNamed(QStringView name);
QString channelName(Channel channel);
qsizetype channelMessageLimit(Channel channel);

// The channels a page kind exposes to its documents, in registration order.
QList<Channel> channelsFor(PageKind kind);
QStringList channelNamesFor(PageKind kind);

} // namespace ordalis
