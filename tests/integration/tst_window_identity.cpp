// The window as the desktop sees it, read from the X server under a window
// manager (openbox): the app's icon, the desktop entry's id as its class,
// and the title of the page on show, as pages come and go.
#include "app_harness.h"
#include "demo_service_process.h"
#include "launch/app_id.h"
#include "x11_desktop.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 20000;

QString describeSizes(const QList<QImage> &icons)
{
    QStringList sizes;
    for (const QImage &icon : icons)
        sizes << u"%1x%2"_s.arg(icon.width()).arg(icon.height());
    return sizes.join(u' ');
}

// Pixels that differ by more than rounding, among those not transparent.
int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (p.alpha() == 0 && q.alpha() == 0)
                continue;
            if (qAbs(p.alpha() - q.alpha()) > 2 || qAbs(p.red() - q.red()) > 2 || qAbs(p.green() - q.green()) > 2
                || qAbs(p.blue() - q.blue()) > 2)
                ++differing;
        }
    return differing;
}

} // namespace

class WindowIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        m_id = m_app.window()->winId();
        // Mapped and framed: the window manager has read what names it.
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(m_id).top() > 0, 5000);
        QVERIFY(m_app.waitForLine(u"PAGE FINISH: "_s + m_service.origin() + u'/', kSlow));
    }

    void windowCarriesTheDesktopEntrysIdAndIcon()
    {
        const QString id = ordalis::kAppId.toString();
        // Instance and class: the entry's id either way a desktop matches it.
        QCOMPARE(windowProperty(m_id, u"WM_CLASS"_s), u"\"%1\", \"%1\""_s.arg(id));
        // What Wayland's app id is made of.
        QCOMPARE(QGuiApplication::desktopFileName(), id);

        const QList<QImage> icons = windowIcons(m_id);
        QVERIFY2(icons.size() >= 4, qPrintable(describeSizes(icons)));
        for (const int size : {16, 32, 48, 128}) {
            const auto shown =
                std::find_if(icons.cbegin(), icons.cend(), [size](const QImage &icon) { return icon.width() == size; });
            QVERIFY2(shown != icons.cend(), qPrintable(u"no %1 px icon in %2"_s.arg(size).arg(describeSizes(icons))));
            // The packaged icon, pixel for pixel.
            const QImage packaged =
                QImage(QLatin1StringView(ORDALIS_ICON_DIR) + u"/%1x%1/apps/app.ordalis.Ordalis.png"_s.arg(size))
                    .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(packaged.size(), shown->size());
            QCOMPARE(differingPixels(*shown, packaged), 0);
        }
    }

    void titleFollowsThePageOnShow_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        // As each page titles itself, with the app's name or without.
        QTest::newRow("Barbería Sur") << u"a[href='/negocio/barberia-sur']"_s << u"Barbería Sur · Ordalis"_s;
        QTest::newRow("La Esquina") << u"a[href='/negocio/la-esquina']"_s << u"Peluquería \"La Esquina\""_s;
    }

    void titleFollowsThePageOnShow()
    {
        QFETCH(QString, link);
        QFETCH(QString, title);
        // The Explore tab's start page titles itself otherwise; the window
        // names the app there.
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"document.title"_s, kSlow).text(),
                 u"Ordalis · Reserva tu turno"_s);
        QTRY_COMPARE_WITH_TIMEOUT(windowText(m_id, u"_NET_WM_NAME"_s), u"Ordalis"_s, 5000);

        QVERIFY(m_app.tapInExplore(link, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        QTRY_COMPARE_WITH_TIMEOUT(windowText(m_id, u"_NET_WM_NAME"_s), title, 5000);
        // The older title property, for window managers that read only it.
        QVERIFY(!windowProperty(m_id, u"WM_NAME"_s).isEmpty());

        QVERIFY(m_app.backToTabs());
        QTRY_COMPARE_WITH_TIMEOUT(windowText(m_id, u"_NET_WM_NAME"_s), u"Ordalis"_s, 5000);
    }

    void profileTabsStartPageNamesTheApp()
    {
        m_app.click(m_app.find<QQuickItem>(u"tabProfile"_s));
        // Signed out, the profile page asks the user to sign in: that is
        // the page's title, not the window's.
        auto *profile = m_app.find<QQuickItem>(u"perfilWebView"_s);
        QVERIFY(profile);
        QTRY_COMPARE_WITH_TIMEOUT(profile->property("title").toString(), u"Accede a tu cuenta"_s, kSlow);
        QCOMPARE(m_app.window()->title(), u"Ordalis"_s);
        QCOMPARE(windowText(m_id, u"_NET_WM_NAME"_s), u"Ordalis"_s);
        m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
    }

private:
    DemoServiceProcess m_service;
    AppHarness m_app;
    WId m_id = 0;
};

ORDALIS_INTEGRATION_MAIN(WindowIdentityTest)
#include "tst_window_identity.moc"
