// The app's one zoom level: browser steps, held at the ends, a notch of
// the wheel per step, kept in the settings and read back; a stored value
// that is not a level falls back to 100 % with a line; each change is told
// in a short notice.
#include "base/app_locale.h"
#include "base/console.h"
#include "base/lang.h"
#include "desktop/page_zoom.h"
#include "shell/short_notice.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class PageZoomTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString settingsFile() const { return m_dir.filePath(u"zoom.conf"_s); }
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    }

private slots:
    void cleanup() { QFile::remove(settingsFile()); }

    void steps_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("to");
        QTest::newRow("in from 100 %") << 1.0 << +1 << 1.1;
        QTest::newRow("out from 100 %") << 1.0 << -1 << 0.9;
        QTest::newRow("out from 110 %") << 1.1 << -1 << 1.0;
        QTest::newRow("in from 250 %") << 2.5 << +1 << 3.0;
        QTest::newRow("held at 300 %") << 3.0 << +1 << 3.0;
        QTest::newRow("held at 50 %") << 0.5 << -1 << 0.5;
        QTest::newRow("off the steps goes from the nearest") << 1.13 << +1 << 1.25;
        QTest::newRow("out from 67 %") << 0.67 << -1 << 0.5;
    }

    void steps()
    {
        QFETCH(double, from);
        QFETCH(int, direction);
        QFETCH(double, to);
        QCOMPARE(PageZoom::stepFrom(from, direction), to);
    }

    void storedValues_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected"); // 0: not a level
        QTest::newRow("a step") << QVariant(u"1.25"_s) << 1.25;
        QTest::newRow("a number") << QVariant(2.0) << 2.0;
        QTest::newRow("between steps: the nearest") << QVariant(u"1.3"_s) << 1.25;
        QTest::newRow("the lower end") << QVariant(u"0.5"_s) << 0.5;
        QTest::newRow("the upper end") << QVariant(u"3"_s) << 3.0;
        QTest::newRow("too small") << QVariant(u"0.1"_s) << 0.0;
        QTest::newRow("too large") << QVariant(u"40"_s) << 0.0;
        QTest::newRow("negative") << QVariant(u"-1"_s) << 0.0;
        QTest::newRow("not a number") << QVariant(u"grande"_s) << 0.0;
        QTest::newRow("nan") << QVariant(u"nan"_s) << 0.0;
        QTest::newRow("infinite") << QVariant(u"inf"_s) << 0.0;
        QTest::newRow("empty") << QVariant(u""_s) << 0.0;
        QTest::newRow("a list") << QVariant(QStringList{u"1"_s, u"2"_s}) << 0.0;
    }

    void storedValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        const std::optional<double> step = PageZoom::storedStep(stored);
        QCOMPARE(step.value_or(0.0), expected);
    }

    // Each change is written at once; a new object (the next run) reads it.
    void keptAcrossRuns()
    {
        {
            PageZoom zoom(settings());
            QCOMPARE(zoom.factor(), 1.0);
            QSignalSpy changed(&zoom, &PageZoom::factorChanged);
            zoom.zoomIn();
            zoom.zoomIn();
            QCOMPARE(zoom.factor(), 1.25);
            QCOMPARE(changed.size(), 2);
        }
        {
            PageZoom zoom(settings());
            QCOMPARE(zoom.factor(), 1.25);
            zoom.reset();
            QCOMPARE(zoom.factor(), 1.0);
        }
        PageZoom zoom(settings());
        QCOMPARE(zoom.factor(), 1.0);
    }

    // A change says the level it reached; a level read at start or a key
    // that changes nothing says nothing.
    void changesAreTold()
    {
        settings()->setValue(QString::fromLatin1(PageZoom::kSettingsKey), 3.0);
        ShortNotice &notice = ShortNotice::instance();
        QSignalSpy told(&notice, &ShortNotice::changed);
        QSignalSpy said(&notice, &ShortNotice::said);
        PageZoom zoom(settings());
        zoom.zoomIn();
        zoom.wheel(PageZoom::kWheelNotch);
        QCOMPARE(told.size(), 0);

        zoom.zoomOut();
        QCOMPARE(told.size(), 1);
        QVERIFY(notice.shown());
        QCOMPARE(notice.text(), Lang::t(u"zoom_level"_s, AppLocale::appLanguage()).arg(250));
        zoom.reset();
        QCOMPARE(notice.text(), Lang::t(u"zoom_level"_s, AppLocale::appLanguage()).arg(100));
        zoom.reset();
        QCOMPARE(told.size(), 2);
        // Each one said, the same words as shown.
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.at(1).at(0).toString(), notice.text());
    }

    void corruptValueFallsBackWithALine_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("text") << u"muy grande"_s;
        QTest::newRow("out of range") << u"1e9"_s;
        QTest::newRow("nan") << u"nan"_s;
    }

    void corruptValueFallsBackWithALine()
    {
        QFETCH(QString, stored);
        settings()->setValue(QString::fromLatin1(PageZoom::kSettingsKey), stored);
        ConsoleCapture console;
        PageZoom zoom(settings());
        QCOMPARE(zoom.factor(), 1.0);
        QCOMPARE(console.linesContaining(u"ZOOM GUARDADO NO VALIDO"_s).size(), 1);
        // The bad value is gone: the next run starts quietly.
        console.clear();
        PageZoom next(settings());
        QCOMPARE(next.factor(), 1.0);
        QVERIFY(console.lines().isEmpty());
    }

    void wheel_data()
    {
        // Wheel deltas one after another, and the level after them.
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<double>("expected");
        QTest::newRow("one notch up") << QList<int>{120} << 1.1;
        QTest::newRow("one notch down") << QList<int>{-120} << 0.9;
        QTest::newRow("parts of a notch add up") << QList<int>{40, 40, 40} << 1.1;
        QTest::newRow("less than a notch") << QList<int>{60, 50} << 1.0;
        QTest::newRow("a turn back starts afresh") << QList<int>{100, -100, 100} << 1.0;
        QTest::newRow("a huge delta is one step") << QList<int>{120000} << 1.1;
        QTest::newRow("two notches") << QList<int>{120, 120} << 1.25;
        QTest::newRow("horizontal only") << QList<int>{0, 0} << 1.0;
    }

    void wheel()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(double, expected);
        PageZoom zoom(settings());
        for (const int delta : deltas)
            zoom.wheel(delta);
        QCOMPARE(zoom.factor(), expected);
    }
};

QTEST_GUILESS_MAIN(PageZoomTest)
#include "tst_page_zoom.moc"
