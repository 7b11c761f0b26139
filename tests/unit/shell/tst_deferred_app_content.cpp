// The app's views wait for the window's first frame, but not for ever.

#include "window/deferred_app_content.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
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
                                        "    sourceComponent: Item { objectName: \"views\" }\n"
                                        "  }\n"
                                        "}\n"),
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (window && visible)
        window->show();
    return window;
}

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
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> window = makeWindow(engine, visible);
        QVERIFY(window);
        int launchSteps = 0;
        bool viewsBeforeSteps = false;
        DeferredAppContent content(window.get(), [&] {
            ++launchSteps;
            viewsBeforeSteps = window->findChild<QObject *>(u"views"_s) != nullptr;
        });
        QVERIFY(!window->findChild<QObject *>(u"views"_s));

        QTRY_VERIFY_WITH_TIMEOUT(content.created(), DeferredAppContent::kFallbackMs * 2);
        QVERIFY(window->findChild<QObject *>(u"views"_s));
        QVERIFY(!viewsBeforeSteps);
        // Later frames make nothing again.
        window->update();
        QTest::qWait(100);
        QCOMPARE(launchSteps, 1);
    }
};

QTEST_MAIN(TestDeferredAppContent)
#include "tst_deferred_app_content.moc"
