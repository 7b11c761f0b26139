// The page contract's one table of channels: every page kind's channels and
// limits come from it, and so do the fuzz run's seeds.

#include "web/channel_table.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// The first line of each seed of the fuzz run, by file name.
QHash<QString, QString> seedFirstLines()
{
    QHash<QString, QString> lines;
    const QDir seeds(QStringLiteral(ORDALIS_FUZZ_SEEDS));
    for (const QString &name : seeds.entryList(QDir::Files)) {
        QFile file(seeds.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines.insert(name, QString::fromUtf8(file.readLine()).trimmed());
    }
    return lines;
}

} // namespace

class TestChannelTable : public QObject
{
    Q_OBJECT

private slots:
    // Each channel once, found by its name, and a name that is not one
    // finds nothing.
    void namesAreTheTables()
    {
        std::set<QString> names;
        for (const ChannelSpec &spec : channelTable()) {
            QVERIFY(names.insert(spec.name.toString()).second);
            QCOMPARE(channelNamed(spec.name), std::optional(spec.channel));
            QCOMPARE(channelName(spec.channel), spec.name.toString());
            QVERIFY(spec.maxLength > 0);
        }
        QCOMPARE(channelNamed(u"MTLOGS"), std::nullopt);
        QCOMPARE(channelNamed(u"mtlog"), std::nullopt);
        QCOMPARE(channelNamed(u""), std::nullopt);
    }

    // Each kind registers its channels at the places 0, 1, ... with no gap
    // or clash, and every channel goes to some kind.
    void placesPerKindAreARow()
    {
        std::set<Channel> given;
        for (const PageKind kind : {PageKind::Explore, PageKind::Perfil, PageKind::Push, PageKind::PerfilPush}) {
            const QList<Channel> channels = channelsFor(kind);
            QVERIFY(!channels.isEmpty());
            for (qsizetype place = 0; place < channels.size(); ++place) {
                QCOMPARE(channelSpec(channels[place]).position[std::size_t(kind)], place);
                given.insert(channels[place]);
            }
            qsizetype registered = 0;
            for (const ChannelSpec &spec : channelTable())
                registered += spec.givenTo(kind) ? 1 : 0;
            QCOMPARE(registered, channels.size());
        }
        QCOMPARE(given.size(), channelTable().size());
    }

    // The fuzz run starts from a seed of every channel, and a seed that
    // names a channel names one of the table.
    void fuzzSeedsFollowTheTable()
    {
        const QHash<QString, QString> firstLines = seedFirstLines();
        QVERIFY(!firstLines.isEmpty());
        static const QRegularExpression channelLike(u"^MT[A-Z]+$"_s);
        std::set<QString> seeded;
        for (auto seed = firstLines.cbegin(); seed != firstLines.cend(); ++seed) {
            if (!channelLike.match(seed.value()).hasMatch())
                continue;
            QVERIFY2(channelNamed(seed.value()), qPrintable(seed.key() + u": "_s + seed.value()));
            seeded.insert(seed.value());
        }
        for (const ChannelSpec &spec : channelTable())
            QVERIFY2(seeded.count(spec.name.toString()), qPrintable(spec.name.toString()));
    }
};

QTEST_GUILESS_MAIN(TestChannelTable)
#include "tst_channel_table.moc"
