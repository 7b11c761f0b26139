// Where page messages enter native code: a page's channel object hands them
// to its view adapter, which passes on to the page controller only what the
// service's documents post within each channel's size limit.

#include "base/console.h"
#include "base/service_config.h"
#include "platform/web_view_commands.h"
#include "web/page_channel.h"
#include "web/page_contract.h"
#include "web/web_view_adapter.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

const QString kOrigin = u"https://turnos.example"_s;
constexpr qsizetype kShort = 64 * 1024;
constexpr qsizetype kCsv = 32 * 1024 * 1024;

// The controller's side: records the channel messages it is handed.
class RecordingEvents : public WebViewEvents
{
public:
    struct Message
    {
        QString channel;
        QString text;
    };
    QList<Message> messages;

    bool navigationRequested(const QUrl &, bool, bool) override { return true; }
    void externalRedirect(const QUrl &) override {}
    void openInBrowser(const QUrl &) override {}
    void openLinkInBrowser(const QUrl &) override {}
    void pageStarted(const QUrl &) override {}
    void pageFinished(const QUrl &) override {}
    void resourceError(int, const QString &, bool, const QUrl &) override {}
    void channelMessage(Channel channel, const QString &message) override
    {
        messages.append({channelName(channel), message});
    }
    void javaScriptDialog(const JsDialogRequest &, JsDialogReply reply) override { reply({}); }
    void renderProcessGone(const QString &) override {}
};

PageChannel *channelObject(const WebViewAdapter &adapter, const QString &name)
{
    for (PageChannel *channel : adapter.findChildren<PageChannel *>()) {
        if (channelName(channel->channel()) == name)
            return channel;
    }
    return nullptr;
}

} // namespace

class TestChannelEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    void sizeLimitPerChannel_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("limit"); // 0: the message is passed on

        for (const QString &channel : {u"MTLOG"_s, u"MTPUSH"_s, u"MTHAPTIC"_s, u"MTSHARE"_s}) {
            QTest::addRow("%s at the limit", qPrintable(channel)) << channel << kShort << qsizetype(0);
            QTest::addRow("%s one over", qPrintable(channel)) << channel << kShort + 1 << kShort;
        }
        // The probe's share of a 10 MB address.
        QTest::newRow("MTSHARE of 10 MB") << u"MTSHARE"_s << qsizetype(10'000'000) << kShort;
        // An export file may be far larger than any other message.
        QTest::newRow("MTCSV of 10 MB") << u"MTCSV"_s << qsizetype(10'000'000) << qsizetype(0);
        QTest::newRow("MTCSV at the limit") << u"MTCSV"_s << kCsv << qsizetype(0);
        QTest::newRow("MTCSV one over") << u"MTCSV"_s << kCsv + 1 << kCsv;
        QTest::newRow("empty message") << u"MTLOG"_s << qsizetype(0) << qsizetype(0);
    }

    void sizeLimitPerChannel()
    {
        QFETCH(QString, channel);
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, limit);

        WebViewAdapter adapter;
        RecordingEvents events;
        adapter.setEvents(&events);
        adapter.setChannels(channelsFor(PageKind::Perfil));
        adapter.setDocumentUrl(QUrl(kOrigin + u"/perfil/"_s));
        PageChannel *entry = channelObject(adapter, channel);
        QVERIFY(entry);

        ConsoleCapture console;
        // A message the page could not have made shorter: it is all content.
        entry->postMessage(QString(length, u'x'), 1, kOrigin, 1);

        if (limit == 0) {
            QCOMPARE(console.lines(), QStringList());
            QCOMPARE(events.messages.size(), 1);
            QCOMPARE(events.messages[0].channel, channel);
            QCOMPARE(events.messages[0].text.size(), length);
            return;
        }
        QCOMPARE(events.messages.size(), 0);
        QCOMPARE(console.lines().size(), 1);
        // The channel and the size, never the content.
        const QString expected = u"] [MT] CANAL DESCARTADO: "_s + channel + u" mensaje de "_s + QString::number(length)
                                 + u" caracteres (limite "_s + QString::number(limit) + u')';
        QVERIFY2(console.lines()[0].endsWith(expected), qPrintable(console.lines()[0]));
    }
};

QTEST_GUILESS_MAIN(TestChannelEntry)
#include "tst_channel_entry.moc"
