#include "platform/haptics.h"
#include "platform/url_launcher.h"
#include "web/external_links.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using ordalis::HapticKind;

namespace {

struct RecordingHaptics final : ordalis::Haptics
{
    struct Impact
    {
        HapticKind kind;
        qint64 atMs;
    };
    QElapsedTimer clock;
    QList<Impact> impacts;

    RecordingHaptics() { clock.start(); }
    void play(HapticKind kind) override { impacts.append({kind, clock.elapsed()}); }
};

struct RecordingLauncher final : ordalis::UrlLauncher
{
    QList<QUrl> opened;
    bool answer = true;
    bool openExternal(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
};

struct ThrowingLauncher final : ordalis::UrlLauncher
{
    int calls = 0;
    bool openExternal(const QUrl &) override
    {
        ++calls;
        throw std::runtime_error("no handler");
    }
};

} // namespace

class TestExternalLinks : public QObject
{
    Q_OBJECT

private slots:
    void hapticFromType_data();
    void hapticFromType();
    void longVibrationTiming();
    void longVibrationStopsWithItsContext();
    void abrirExterno_data();
    void abrirExterno();
    void abrirExternoSwallowsLauncherFailures();
};

void TestExternalLinks::hapticFromType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<HapticKind>("kind");

    QTest::newRow("light") << u"light"_s << HapticKind::LightImpact;
    QTest::newRow("medium") << u"medium"_s << HapticKind::MediumImpact;
    QTest::newRow("medium in capitals with blanks") << u"  MEDIUM \n"_s << HapticKind::MediumImpact;
    QTest::newRow("Heavy") << u"Heavy"_s << HapticKind::HeavyImpact;
    QTest::newRow("HEAVY") << u"HEAVY"_s << HapticKind::HeavyImpact;
    QTest::newRow("selection") << u"selection"_s << HapticKind::SelectionClick;
    QTest::newRow("empty") << QString() << HapticKind::LightImpact;
    QTest::newRow("unlisted word") << u"vibrate"_s << HapticKind::LightImpact;
    QTest::newRow("listed word inside another") << u"medium-heavy"_s << HapticKind::LightImpact;
}

void TestExternalLinks::hapticFromType()
{
    QFETCH(QString, type);
    QFETCH(HapticKind, kind);

    QCOMPARE(ordalis::hapticKindFromType(type), kind);
    RecordingHaptics haptics;
    ordalis::mtHapticDesdeTipo(type, haptics);
    QCOMPARE(haptics.impacts.size(), 1);
    QCOMPARE(haptics.impacts.first().kind, kind);
}

void TestExternalLinks::longVibrationTiming()
{
    RecordingHaptics haptics;
    QObject context;
    qint64 doneAtMs = -1;

    haptics.clock.restart();
    ordalis::mtVibrarLargo(haptics, &context, [&] { doneAtMs = haptics.clock.elapsed(); });
    // It returns at once with only the first impact played: the event loop is free.
    QVERIFY(haptics.clock.elapsed() < 50);
    QCOMPARE(haptics.impacts.size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(doneAtMs >= 0, 3000);
    QCOMPARE(haptics.impacts.size(), 6);
    for (const auto &impact : std::as_const(haptics.impacts))
        QCOMPARE(impact.kind, HapticKind::LightImpact);
    QVERIFY(haptics.impacts.first().atMs < 50);
    for (qsizetype i = 1; i < haptics.impacts.size(); ++i) {
        const qint64 gap = haptics.impacts[i].atMs - haptics.impacts[i - 1].atMs;
        QVERIFY2(gap >= 170, qPrintable(u"gap %1 ms before impact %2"_s.arg(gap).arg(i)));
    }
    QVERIFY2(doneAtMs >= 1050 && doneAtMs <= 1400, qPrintable(QString::number(doneAtMs)));

    // Nothing more afterwards.
    QTest::qWait(300);
    QCOMPARE(haptics.impacts.size(), 6);
}

void TestExternalLinks::longVibrationStopsWithItsContext()
{
    RecordingHaptics haptics;
    auto context = std::make_unique<QObject>();
    bool done = false;

    ordalis::mtVibrarLargo(haptics, context.get(), [&] { done = true; });
    QTRY_COMPARE_WITH_TIMEOUT(haptics.impacts.size(), 2, 1000);
    context.reset();
    QTest::qWait(1200);

    QCOMPARE(haptics.impacts.size(), 2);
    QVERIFY(!done);
}

void TestExternalLinks::abrirExterno_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("launched");

    QTest::newRow("phone") << u"tel:+34600123456"_s << true;
    QTest::newRow("chat link") << u"https://wa.me/34600123456?text=hola"_s << true;
    QTest::newRow("web link") << u"http://maps.test/x?mt_external=1"_s << true;
    QTest::newRow("mail") << u"mailto:hola@ordalis.test"_s << true;
    QTest::newRow("blank in address") << u"https://x.test/a b"_s << false;
    QTest::newRow("bad escape") << u"https://x.test/%zz"_s << false;
    QTest::newRow("relative") << u"perfil/index.php?mt_external=1"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("local file") << u"file:///etc/passwd?mt_external=1"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)?mt_external=1"_s << false;
    QTest::newRow("data") << u"data:text/html,x?mt_external=1"_s << false;
}

void TestExternalLinks::abrirExterno()
{
    QFETCH(QString, address);
    QFETCH(bool, launched);

    RecordingLauncher launcher;
    ordalis::mtAbrirExterno(address, launcher);
    if (!launched) {
        QVERIFY(launcher.opened.isEmpty());
        return;
    }
    QCOMPARE(launcher.opened.size(), 1);
    QCOMPARE(launcher.opened.first(), QUrl(address, QUrl::StrictMode));
}

void TestExternalLinks::abrirExternoSwallowsLauncherFailures()
{
    ThrowingLauncher throwing;
    ordalis::mtAbrirExterno(u"tel:+34600123456"_s, throwing);
    QCOMPARE(throwing.calls, 1);

    RecordingLauncher refusing;
    refusing.answer = false;
    ordalis::mtAbrirExterno(u"tel:+34600123456"_s, refusing);
    QCOMPARE(refusing.opened.size(), 1);
}

QTEST_GUILESS_MAIN(TestExternalLinks)
#include "tst_external_links.moc"
