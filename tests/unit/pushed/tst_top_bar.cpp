// What a pushed page's top area shows: the hide-top-bar wish and the state
// row under the title.

#include "pushed_fixture.h"

#include "base/service_config.h"
#include "pushed/mt_web_view_push.h"
#include "pushed/perfil_push.h"
#include "pushed/top_bar_estado.h"
#include "web/page_contract.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

constexpr QRgb kRedDot = 0xFFE53935;
constexpr QRgb kRedText = 0xFFE2252A;
constexpr QRgb kAmber = 0xFFB45309;
constexpr QRgb kGreenDot = 0xFF2ECC71;
constexpr QRgb kGreenText = 0xFF1A7F37;

void finishLoad(PushedFixture<MtWebViewPush> &f)
{
    f.page->pageStarted(QUrl(at(u"/x"_s)));
    f.page->pageFinished(QUrl(at(u"/x"_s)));
}

// Answers one state-row read with presence, text and dot background.
bool answerEstado(FakeWebView &view, const QString &presence, const QString &text, const QString &background)
{
    return view.answer(scripts::estadoPresenceRead(), FakeWebView::value(presence))
           && view.answer(scripts::estadoTextRead(), FakeWebView::value(text))
           && view.answer(scripts::estadoDotColorRead(), FakeWebView::value(background));
}

} // namespace

Q_DECLARE_METATYPE(ordalis::ScriptResult)

class TestTopBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    // Unset counts as false but differs from both: the first read redraws
    // whatever it says; a repeated wish does not.
    void hideTopBarFollowsTheMetaTagPresence_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QList<bool>>("hidden");
        QTest::addColumn<QList<bool>>("redraws");

        QTest::newRow("first read without tag") << QStringList{u"0"_s} << QList<bool>{false} << QList<bool>{true};
        QTest::newRow("first read with tag") << QStringList{u"1"_s} << QList<bool>{true} << QList<bool>{true};
        QTest::newRow("same wish twice") << QStringList{u"0"_s, u"0"_s} << QList<bool>{false, false}
                                         << QList<bool>{true, false};
        QTest::newRow("tag then none") << QStringList{u"1"_s, u"0"_s} << QList<bool>{true, false}
                                       << QList<bool>{true, true};
        QTest::newRow("quoted presence counts") << QStringList{u"\"1\""_s} << QList<bool>{true} << QList<bool>{true};
    }

    void hideTopBarFollowsTheMetaTagPresence()
    {
        QFETCH(QStringList, reads);
        QFETCH(QList<bool>, hidden);
        QFETCH(QList<bool>, redraws);

        PushedFixture<MtWebViewPush> f;
        for (qsizetype i = 0; i < reads.size(); ++i) {
            finishLoad(f);
            QSignalSpy redrawn(f.page.get(), &PushedPage::redrawn);
            QVERIFY(f.fakes.view.answer(scripts::hideTopBarRead(), FakeWebView::value(reads[i])));
            QCOMPARE(f.page->hideTopBar(), hidden[i]);
            QCOMPARE(redrawn.size(), redraws[i] ? 1 : 0);
        }
    }

    // The bar comes back at the finish of a document without the tag, not
    // at its start; a failed read leaves the wish as it was.
    void hideTopBarChangesOnlyAtAFinishedRead()
    {
        PushedFixture<PerfilPush> f;
        f.page->pageFinished(QUrl(at(u"/x"_s)));
        QVERIFY(f.fakes.view.answer(scripts::hideTopBarRead(), FakeWebView::value(u"1"_s)));
        QVERIFY(f.page->hideTopBar());

        f.page->pageStarted(QUrl(at(u"/y"_s)));
        QVERIFY(f.page->hideTopBar());
        f.page->pageFinished(QUrl(at(u"/y"_s)));
        QSignalSpy redrawn(f.page.get(), &PushedPage::redrawn);
        QVERIFY(f.fakes.view.answer(scripts::hideTopBarRead(), FakeWebView::thrown(u"boom"_s)));
        QVERIFY(f.page->hideTopBar());
        QCOMPARE(redrawn.size(), 0);

        f.page->pageFinished(QUrl(at(u"/y"_s)));
        QVERIFY(f.fakes.view.answer(scripts::hideTopBarRead(), FakeWebView::value(u"0"_s)));
        QVERIFY(!f.page->hideTopBar());
    }

    // Another site's page is named in the bar: its host (look-alike letters
    // in their ASCII form) and whether the connection is secure. It cannot
    // hide the bar, and it gets no state row.
    void foreignPagesNameTheirOrigin_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host"); // empty: the service's own page
        QTest::addColumn<bool>("secure");
        QTest::newRow("the service") << at(u"/negocio/1"_s) << QString() << false;
        QTest::newRow("another site, https") << u"https://pagos.example/checkout"_s << u"pagos.example"_s << true;
        QTest::newRow("another site, http") << u"http://127.0.0.2:8080/login"_s << u"127.0.0.2"_s << false;
        QTest::newRow("look-alike letters") << u"https://\u043erdalis.example/"_s
                                            << QString::fromLatin1(QUrl::toAce(u"\u043erdalis.example"_s)) << true;
    }

    void foreignPagesNameTheirOrigin()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(bool, secure);
        PushedFixture<MtWebViewPush> f(address);
        QCOMPARE(f.page->foreignShown(), !host.isEmpty());
        QCOMPARE(f.page->foreignHost(), host);
        QCOMPARE(f.page->foreignSecure(), secure);

        f.page->pageFinished(QUrl(address));
        QVERIFY(f.fakes.view.answer(scripts::hideTopBarRead(), FakeWebView::value(u"1"_s)));
        QCOMPARE(f.page->hideTopBar(), host.isEmpty());
        f.page->pageFinished(QUrl(address));
        QVERIFY(f.fakes.view.answer(scripts::hideTopBarRead(), FakeWebView::value(u"0"_s)));
        // The state row is read for the service's pages only.
        QCOMPARE(f.fakes.view.scripts.contains(scripts::estadoPresenceRead()), host.isEmpty());
    }

    void estadoColourClasses_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QRgb>("dot");
        QTest::addColumn<QRgb>("text");

        QTest::newRow("red rgb with more values")
            << u"rgb(229, 57, 53) none repeat scroll 0% 0%"_s << kRedDot << kRedText;
        QTest::newRow("red hex") << u"#e53935"_s << kRedDot << kRedText;
        QTest::newRow("amber rgb") << u"rgb(180, 83, 9)"_s << kAmber << kAmber;
        QTest::newRow("amber hex") << u"#b45309"_s << kAmber << kAmber;
        QTest::newRow("red wins over amber") << u"linear-gradient(#b45309, rgb(229, 57, 53))"_s << kRedDot << kRedText;
        QTest::newRow("other colour") << u"rgb(46, 204, 113)"_s << kGreenDot << kGreenText;
        QTest::newRow("no inline background") << u""_s << kGreenDot << kGreenText;
    }

    void estadoColourClasses()
    {
        QFETCH(QString, background);
        QFETCH(QRgb, dot);
        QFETCH(QRgb, text);
        QCOMPARE(estadoColorsFor(background), (EstadoColors{dot, text}));
    }

    void estadoText_data()
    {
        QTest::addColumn<QString>("innerText");
        QTest::addColumn<std::optional<QString>>("shown");

        QTest::newRow("plain") << u"Abierto"_s << std::optional<QString>(u"Abierto"_s);
        QTest::newRow("white space collapsed")
            << u"  En   curso\n\thoy  "_s << std::optional<QString>(u"En curso hoy"_s);
        QTest::newRow("no-break space collapsed")
            << u"Cierra\u00a0 a las 20"_s << std::optional<QString>(u"Cierra a las 20"_s);
        QTest::newRow("quotes removed") << u"\"Pendiente\""_s << std::optional<QString>(u"Pendiente"_s);
        QTest::newRow("white space only") << u" \n\t "_s << std::optional<QString>();
        QTest::newRow("quotes only") << u"\"\""_s << std::optional<QString>();
    }

    void estadoText()
    {
        QFETCH(QString, innerText);
        QFETCH(std::optional<QString>, shown);
        QCOMPARE(estadoTextFrom(innerText), shown);
    }

    // The three reads in turn; any of them can end the operation without a row.
    void usuarioTopBarEstadoReads_data()
    {
        QTest::addColumn<QList<ScriptResult>>("answers");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("row");

        const ScriptResult present = FakeWebView::value(u"1"_s);
        const ScriptResult text = FakeWebView::value(u" Confirmado "_s);
        QTest::newRow("element absent") << QList<ScriptResult>{FakeWebView::value(u"0"_s)} << 1 << false;
        QTest::newRow("presence read fails") << QList<ScriptResult>{FakeWebView::thrown(u"x"_s)} << 1 << false;
        QTest::newRow("white space only") << QList<ScriptResult>{present, FakeWebView::value(u"  "_s)} << 2 << false;
        QTest::newRow("text read fails") << QList<ScriptResult>{present, FakeWebView::thrown(u"x"_s)} << 2 << false;
        QTest::newRow("colour read fails")
            << QList<ScriptResult>{present, text, FakeWebView::thrown(u"x"_s)} << 3 << false;
        QTest::newRow("row") << QList<ScriptResult>{present, text, FakeWebView::value(u"#b45309"_s)} << 3 << true;
    }

    void usuarioTopBarEstadoReads()
    {
        QFETCH(QList<ScriptResult>, answers);
        QFETCH(int, reads);
        QFETCH(bool, row);

        FakeWebView view;
        QObject context;
        int yields = 0;
        std::optional<EstadoRow> yielded;
        usuarioTopBarEstado(ViewHandle(&view), &context, [&](std::optional<EstadoRow> r) {
            ++yields;
            yielded = std::move(r);
        });
        for (const ScriptResult &answer : answers) {
            QVERIFY(!view.pending.isEmpty());
            view.pending.takeFirst().done(answer);
        }
        QVERIFY(view.pending.isEmpty());
        QCOMPARE(view.scripts.size(), reads);
        QCOMPARE(yields, 1);
        QCOMPARE(yielded.has_value(), row);
        if (row) {
            QCOMPARE(yielded->text, u"Confirmado"_s);
            QCOMPARE(yielded->colors, (EstadoColors{kAmber, kAmber}));
        }
    }

    // The row is read at each redraw of the visible bar once the page has
    // loaded, never while loading or while the bar is hidden, and it starts
    // empty after the loading placeholder.
    void estadoRowFollowsTheVisibleBar()
    {
        PushedFixture<MtWebViewPush> f;
        FakeWebView &view = f.fakes.view;
        f.page->pageStarted(QUrl(at(u"/x"_s)));
        QCOMPARE(view.pendingCount(scripts::estadoPresenceRead()), 0);

        f.page->pageFinished(QUrl(at(u"/x"_s)));
        QVERIFY(answerEstado(view, u"1"_s, u"En curso"_s, u"rgb(229, 57, 53)"_s));
        QVERIFY(f.page->estadoShown());
        QCOMPARE(f.page->estadoText(), u"En curso"_s);
        QCOMPARE(f.page->estadoDotColor(), QColor::fromRgba(kRedDot));
        QCOMPARE(f.page->estadoTextColor(), QColor::fromRgba(kRedText));

        // A title, a style message, a resize: each redraw reads again.
        f.page->events().channelMessage(Channel::Log, u"topbar:white"_s);
        QCOMPARE(view.pendingCount(scripts::estadoPresenceRead()), 1);
        f.page->topBarResized();
        QCOMPARE(view.pendingCount(scripts::estadoPresenceRead()), 2);
        // The last row stays until a new one arrives.
        QVERIFY(f.page->estadoShown());
        QVERIFY(view.answer(scripts::estadoPresenceRead(), FakeWebView::value(u"0"_s)));
        QVERIFY(!f.page->estadoShown());

        // A read started before the next load began is dropped.
        QVERIFY(answerEstado(view, u"1"_s, u"Listo"_s, u""_s));
        QVERIFY(f.page->estadoShown());
        f.page->topBarResized();
        f.page->pageStarted(QUrl(at(u"/y"_s)));
        QVERIFY(!f.page->estadoShown());
        QVERIFY(answerEstado(view, u"1"_s, u"Viejo"_s, u""_s));
        QVERIFY(!f.page->estadoShown());

        // No reads while the bar is hidden.
        f.page->pageFinished(QUrl(at(u"/y"_s)));
        view.pending.clear();
        f.page->pageFinished(QUrl(at(u"/y"_s)));
        QVERIFY(view.answer(scripts::hideTopBarRead(), FakeWebView::value(u"1"_s)));
        view.pending.clear();
        f.page->topBarResized();
        QCOMPARE(view.pendingCount(scripts::estadoPresenceRead()), 0);
    }
};

QTEST_MAIN(TestTopBar)
#include "tst_top_bar.moc"
