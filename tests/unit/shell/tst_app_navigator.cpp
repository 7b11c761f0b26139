// What the root navigator lets onto its stack: pages pushed by a page's
// script alone, the depth limit, and addresses that are not web pages.
#include "base/console.h"
#include "shell/app_navigator.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class AppNavigatorTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { AppNavigator::instance().setDepth(1); }

    // pushes: one letter per push, g for a user's gesture, s for a page's
    // script alone; accepted: 1 where the push went on the stack.
    void pushesByScriptDoNotChain_data()
    {
        QTest::addColumn<QString>("pushes");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("script, from the tabs") << u"s"_s << u"1"_s;
        QTest::newRow("script above script") << u"ss"_s << u"10"_s;
        QTest::newRow("script above a gesture") << u"gs"_s << u"11"_s;
        QTest::newRow("a page looping by script") << u"gssss"_s << u"11000"_s;
        QTest::newRow("a gesture after a refused script") << u"ssg"_s << u"101"_s;
        QTest::newRow("gestures up to the limit") << u"ggggggggggg"_s << u"11111111110"_s;
        QTest::newRow("script at the limit") << u"gggggggggs"_s << u"1111111111"_s;
    }

    void pushesByScriptDoNotChain()
    {
        QFETCH(QString, pushes);
        QFETCH(QString, accepted);
        QCOMPARE(accepted.size(), pushes.size());
        AppNavigator &navigator = AppNavigator::instance();
        QSignalSpy pushed(&navigator, &AppNavigator::pushRequested);
        QString outcome;
        for (const QChar kind : std::as_const(pushes)) {
            const QUrl url(u"https://ordalis.test/negocio/%1"_s.arg(outcome.size()));
            const bool ok = outcome.size() % 2 ? navigator.pushPerfilPage(url, kind == u'g', {})
                                               : navigator.pushExplorePage(url, kind == u'g', {}, {});
            outcome += ok ? u'1' : u'0';
            // The view's stack reports its depth back, as QML does.
            if (ok)
                navigator.setDepth(navigator.depth() + 1);
        }
        QCOMPARE(outcome, accepted);
        QCOMPARE(pushed.size(), int(accepted.count(u'1')));
        QCOMPARE(navigator.depth(), 1 + int(accepted.count(u'1')));
    }

    // A page taken off the stack takes its mark with it.
    void poppedPagesFreeTheirPlace()
    {
        AppNavigator &navigator = AppNavigator::instance();
        const QUrl url(u"https://ordalis.test/negocio/1"_s);
        QVERIFY(navigator.pushExplorePage(url, false, {}, {}));
        navigator.setDepth(2);
        QVERIFY(!navigator.pushExplorePage(url, false, {}, {}));
        navigator.setDepth(1); // back
        QVERIFY(navigator.pushExplorePage(url, false, {}, {}));
        navigator.setDepth(2);
        for (int depth = 2; depth <= AppNavigator::kMaxPushedPages; ++depth) {
            QVERIFY(navigator.pushExplorePage(url, true, {}, {}));
            navigator.setDepth(depth + 1);
        }
        QVERIFY(!navigator.pushExplorePage(url, true, {}, {}));
        navigator.setDepth(AppNavigator::kMaxPushedPages); // one back
        QVERIFY(navigator.pushExplorePage(url, true, {}, {}));
    }

    void onlyWebPagesArePushed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QString>("line");
        QTest::newRow("https") << u"https://ordalis.test/negocio/1"_s << true << QString();
        QTest::newRow("http") << u"http://127.0.0.1:8080/negocio/1"_s << true << QString();
        QTest::newRow("data") << u"data:text/html,<title>Ordalis</title>"_s << false
                              << u"PUSH RECHAZADO (no es http/https): data:text/html,%3Ctitle%3EOrdalis%3C/title%3E"_s;
        QTest::newRow("app resources") << u"qrc:/qt/qml/Ordalis/App/MyApp.qml"_s << false
                                       << u"PUSH RECHAZADO (no es http/https): qrc:/qt/qml/Ordalis/App/MyApp.qml"_s;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false
                                    << u"PUSH RECHAZADO (no es http/https): file:///etc/passwd"_s;
    }

    void onlyWebPagesArePushed()
    {
        QFETCH(QString, address);
        QFETCH(bool, pushed);
        QFETCH(QString, line);
        ConsoleCapture console;
        QCOMPARE(AppNavigator::instance().pushExplorePage(QUrl(address), true, {}, {}), pushed);
        QCOMPARE(console.linesContaining(u"PUSH"_s).size(), line.isEmpty() ? 0 : 1);
        if (!line.isEmpty())
            QVERIFY2(console.lines().constLast().endsWith(line), qPrintable(console.lines().constLast()));
        AppNavigator::instance().setDepth(1);
    }

    // A page pushing by script in a loop is refused each time and logged
    // once, then counted a line a second, like the other refusals.
    void refusalsInALoopAreCounted()
    {
        AppNavigator &navigator = AppNavigator::instance();
        QTest::qWait(1100); // the other cases' refusals are over
        const QUrl url(u"https://ordalis.test/negocio/bucle"_s);
        QVERIFY(navigator.pushExplorePage(url, false, {}, {}));
        navigator.setDepth(2);
        ConsoleCapture console;
        for (int i = 0; i < 500; ++i)
            QVERIFY(!navigator.pushExplorePage(url, false, {}, {}));
        QCOMPARE(console.linesContaining(u"PUSH LIMITADO"_s).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(console.linesContaining(u"PUSH LIMITADO"_s).size(), 2, 3000);
        QVERIFY2(console.lines().constLast().endsWith(u"(y 499 mas en 1 s)"_s),
                 qPrintable(console.lines().constLast()));
        navigator.setDepth(1);
    }
};

QTEST_GUILESS_MAIN(AppNavigatorTest)
#include "tst_app_navigator.moc"
