#include "base/app_user_agent.h"
#include "ordalis_build_config.h"

#include <QObject>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using ordalis::PackageInfo;
using ordalis::PackageInfoSource;

namespace {

enum class SourceKind { Answers, Unavailable, Throws };

// A package-information source that counts how often it is asked.
struct CountingSource
{
    SourceKind kind = SourceKind::Answers;
    PackageInfo info;
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    PackageInfoSource function() const
    {
        return [kind = kind, info = info, calls = calls]() -> std::optional<PackageInfo> {
            ++*calls;
            switch (kind) {
            case SourceKind::Answers:
                return info;
            case SourceKind::Unavailable:
                return std::nullopt;
            case SourceKind::Throws:
                throw std::runtime_error("package information unavailable");
            }
            return std::nullopt;
        };
    }
};

const QString kFallback = u"OrdalisTablero/1.0"_s;

} // namespace

Q_DECLARE_METATYPE(SourceKind)

class TestAppUserAgent : public QObject
{
    Q_OBJECT

private slots:
    void init() { ordalis::resetUserAgentCacheForTesting(); }
    void cleanupTestCase() { ordalis::resetUserAgentCacheForTesting(); }

    void firstAnswerIsCached_data();
    void firstAnswerIsCached();
    void fallbackStaysForTheProcess();
    void defaultSourceIsTheBuildsVersion();
    void asyncCompletesOnALaterTurn();
    void asyncSkipsADeadContext();
};

void TestAppUserAgent::firstAnswerIsCached_data()
{
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("expected");

    QTest::newRow("version and build") << SourceKind::Answers << u"1.4.0"_s << u"12"_s
                                       << u"OrdalisTablero/1.4.0 (build 12; ios)"_s;
    QTest::newRow("pre-release version") << SourceKind::Answers << u"2.0.0-beta"_s << u"305"_s
                                         << u"OrdalisTablero/2.0.0-beta (build 305; ios)"_s;
    QTest::newRow("no answer") << SourceKind::Unavailable << QString() << QString() << kFallback;
    QTest::newRow("source throws") << SourceKind::Throws << QString() << QString() << kFallback;
    QTest::newRow("empty version") << SourceKind::Answers << QString() << u"12"_s << kFallback;
    QTest::newRow("empty build") << SourceKind::Answers << u"1.4.0"_s << QString() << kFallback;
}

void TestAppUserAgent::firstAnswerIsCached()
{
    QFETCH(SourceKind, kind);
    QFETCH(QString, version);
    QFETCH(QString, build);
    QFETCH(QString, expected);

    const CountingSource source{kind, {version, build}};
    QCOMPARE(ordalis::mtGetAppUserAgent(source.function()), expected);
    QCOMPARE(ordalis::mtGetAppUserAgent(source.function()), expected);
    QCOMPARE(ordalis::mtGetAppUserAgent(source.function()), expected);
    QCOMPARE(*source.calls, 1);
}

void TestAppUserAgent::fallbackStaysForTheProcess()
{
    const CountingSource failing{SourceKind::Unavailable, {}};
    const CountingSource working{SourceKind::Answers, {u"1.4.0"_s, u"12"_s}};

    QCOMPARE(ordalis::mtGetAppUserAgent(failing.function()), kFallback);
    // A source that would answer now is never asked again.
    QCOMPARE(ordalis::mtGetAppUserAgent(working.function()), kFallback);
    QCOMPARE(ordalis::mtGetAppUserAgent(), kFallback);
    QCOMPARE(*failing.calls, 1);
    QCOMPARE(*working.calls, 0);
}

void TestAppUserAgent::defaultSourceIsTheBuildsVersion()
{
    const QString expected = u"OrdalisTablero/%1 (build %2; ios)"_s.arg(QString::fromUtf8(ORDALIS_VERSION),
                                                                        QString::fromUtf8(ORDALIS_BUILD_NUMBER));
    QCOMPARE(ordalis::mtGetAppUserAgent(), expected);
}

void TestAppUserAgent::asyncCompletesOnALaterTurn()
{
    QObject context;
    QStringList answers;
    ordalis::mtGetAppUserAgentAsync(&context, [&](const QString &agent) { answers.append(agent); });
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(answers.constFirst(), ordalis::mtGetAppUserAgent());
}

void TestAppUserAgent::asyncSkipsADeadContext()
{
    auto context = std::make_unique<QObject>();
    bool called = false;
    ordalis::mtGetAppUserAgentAsync(context.get(), [&](const QString &) { called = true; });
    context.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestAppUserAgent)
#include "tst_app_user_agent.moc"
