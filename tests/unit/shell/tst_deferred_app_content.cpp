// The app's views wait for the window's first frame, but not for ever, and
// a views file that does not compile is reported, not waited for.

#include "window/deferred_app_content.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// A window with the loader the app's window has, shown or not.
std::unique_ptr<QQuickWindow> makeWindow(QQmlEngine &engine, bool visible)
{
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "Window {\n"
                                        "  width: 100; height: 100\n"
                                        "  Loader {\n"
                                        "    objectName: \"appContent\"\n"
                                        "    active: false\n"
                                        "  }\n"
                                        "}\n"),
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (window && visible)
        window->show();
    return window;
}

QUrl writeViews(const QTemporaryDir &dir, const QByteArray &qml)
{
    QFile file(dir.filePath(u"Views.qml"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

// A views file on disk and a window to make them in; the engine outlives
// the window.
struct Fixture
{
    Fixture(const QByteArray &qml, bool visible) : views(writeViews(dir, qml)), window(makeWindow(engine, visible)) {}
    bool ready() const { return views.isValid() && window; }

    QTemporaryDir dir;
    QUrl views;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

class TestDeferredAppContent : public QObject
{
    Q_OBJECT

private slots:
    void viewsComeOnceAfterTheFirstFrameOrTheFallback_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("a window on screen") << true;
        QTest::newRow("a window that draws nothing") << false;
    }

    void viewsComeOnceAfterTheFirstFrameOrTheFallback()
    {
        QFETCH(bool, visible);
        Fixture f("import QtQuick\nItem { objectName: \"views\" }\n", visible);
        QVERIFY(f.ready());
        QQuickWindow *window = f.window.get();
        int launchSteps = 0;
        bool viewsBeforeSteps = false;
        DeferredAppContent content(window, f.views, [&] {
            ++launchSteps;
            viewsBeforeSteps = window->findChild<QObject *>(u"views"_s) != nullptr;
        });
        QSignalSpy failed(&content, &DeferredAppContent::contentFailed);
        QVERIFY(!window->findChild<QObject *>(u"views"_s));

        QTRY_VERIFY_WITH_TIMEOUT(content.created(), DeferredAppContent::kFallbackMs * 2);
        QVERIFY(window->findChild<QObject *>(u"views"_s));
        QVERIFY(!viewsBeforeSteps);
        // Later frames make nothing again.
        window->update();
        QTest::qWait(100);
        QCOMPARE(launchSteps, 1);
        QCOMPARE(failed.count(), 0);
    }

    // The views' file is compiled from the start, before the first frame
    // and the launch steps: what is on disk once those steps run is not read.
    void viewsCompileBeforeTheLaunchSteps()
    {
        Fixture f("import QtQuick\nItem { objectName: \"views\" }\n", false);
        QVERIFY(f.ready());
        QQuickWindow *window = f.window.get();
        bool rewritten = false;
        DeferredAppContent content(window, f.views, [&] {
            rewritten = writeViews(f.dir, "import QtQuick\nItem { objectName: \"late\" }\n").isValid();
        });
        QTRY_VERIFY_WITH_TIMEOUT(content.compiled(), DeferredAppContent::kFallbackMs * 2 / 3);
        QVERIFY(!content.created() && !rewritten);

        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(content.created(), DeferredAppContent::kFallbackMs * 2);
        QVERIFY(rewritten);
        QVERIFY(window->findChild<QObject *>(u"views"_s));
        QVERIFY(!window->findChild<QObject *>(u"late"_s));
    }

    // The launch steps still run; the failure names what does not compile.
    void viewsThatDoNotCompileAreReported()
    {
        Fixture f("import QtQuick\nItem { noSuchProperty: 1 }\n", true);
        QVERIFY(f.ready());
        QQuickWindow *window = f.window.get();
        int launchSteps = 0;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^The app's views cannot be made: .*noSuchProperty"_s));
        DeferredAppContent content(window, f.views, [&] { ++launchSteps; });
        QSignalSpy failed(&content, &DeferredAppContent::contentFailed);

        QVERIFY(failed.wait(DeferredAppContent::kFallbackMs * 2));
        QVERIFY(failed.constFirst().constFirst().toString().contains(u"noSuchProperty"_s));
        QCOMPARE(launchSteps, 1);
        QVERIFY(!content.created());
        QObject *loader = window->findChild<QObject *>(QLatin1StringView(DeferredAppContent::kLoaderName));
        QVERIFY(loader && !loader->property("active").toBool());
    }
};

QTEST_MAIN(TestDeferredAppContent)
#include "tst_deferred_app_content.moc"
