// What the real window draws, read back from its pixels: the avatar cut to
// its circle in the tab bar, and the spinner on the offline screen's retry
// button. The app starts against a port where nothing listens (offline
// screen), then the demo service comes up on that port for the avatars.
#include "app_harness.h"
#include "demo_service_process.h"
#include "shell/app_share_sheet.h"
#include "shell/bottom_tabs.h"
#include "shell/no_internet.h"
#include "shell/tabs.h"
#include "web/perfil.h"
#include "web/web_view_page.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// The avatar's box and the spinner's, in logical pixels.
constexpr int kAvatarSize = 30;
constexpr int kSpinnerSize = 18;
// The tab bar's background.
const QColor kBarBackground(0xFF, 0xFF, 0xFF);
// The share sheet's icons' strokes.
const QColor kIconInk(0x3C, 0x3C, 0x43);
// The retry button's corner radius: its rounded ends are cut off the search
// for white, where the screen's white background shows.
constexpr int kButtonRadius = 14;

// Largest difference of one channel.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QString describe(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// Spinner pixels: white, or nearly, on the red button.
bool isWhite(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 200;
}

// A window grab with the window's points mapped onto its pixels.
class WindowPixels
{
public:
    explicit WindowPixels(QQuickWindow *window) : m_image(window->grabWindow()), m_ratio(window->devicePixelRatio()) {}

    bool isNull() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }

    // The pixel under a logical point of the scene.
    QColor at(QPointF scenePoint) const
    {
        const QPointF scaled = scenePoint * m_ratio;
        return m_image.pixelColor(qFloor(scaled.x()), qFloor(scaled.y()));
    }

    // The pixels covering a rectangle of the scene.
    QRect pixelRect(const QRectF &sceneRect) const
    {
        const QRectF scaled(sceneRect.topLeft() * m_ratio, sceneRect.size() * m_ratio);
        return scaled.toAlignedRect().intersected(m_image.rect());
    }

    bool save(const QString &path) const { return m_image.save(path); }

private:
    QImage m_image;
    qreal m_ratio;
};

// Positions of the white pixels inside a rectangle of the image.
QList<QPoint> whitePixels(const QImage &image, const QRect &area)
{
    QList<QPoint> found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isWhite(image.pixel(x, y)))
                found << QPoint(x, y);
    return found;
}

QRect boundingBox(const QList<QPoint> &points)
{
    QRect box;
    for (const QPoint &p : points)
        box = box.united(QRect(p, QSize(1, 1)));
    return box;
}

// The item drawn on its own, without what its parents do to it.
QImage grabItem(QQuickItem *item)
{
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage();
    if (!grab)
        return {};
    bool ready = false;
    QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
    if (!QTest::qWaitFor([&] { return ready; }, 5000))
        return {};
    return grab->image();
}

// Calls a function on each emission of a signal known by its name only (a
// QML object's).
class SignalHook : public QObject
{
    Q_OBJECT

public:
    SignalHook(QObject *sender, const char *signal, std::function<void()> call) : m_call(std::move(call))
    {
        connect(sender, signal, this, SLOT(emitted()));
    }

private slots:
    void emitted() { m_call(); }

private:
    std::function<void()> m_call;
};

} // namespace

class DrawingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_port = DemoServiceProcess::freePort();
        QVERIFY(m_port > 0);
        m_origin = u"http://127.0.0.1:"_s + QString::number(m_port);
        QVERIFY(m_app.start(m_origin));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(explore() && perfil() && tabs());
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline() && !explore()->loading(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(visibleItemIn(u"explorePage"_s, u"retryButton"_s), kSlow);
    }

    // While a retry waits, the red button shows a white arc of 18 px that
    // turns; the label is gone.
    void retryButtonShowsTurningSpinnerWhileBusy()
    {
        const std::optional<BusyGrabs> grabs = grabBusyButtonTwice();
        QVERIFY(grabs);
        saveScreenshot(grabs->first, u"offline-retry-busy"_s);
        saveZoom(grabs->first, grabs->scene.adjusted(-6, -6, 6, 6), u"offline-retry-busy-button"_s);
        const QImage &first = grabs->first.image();
        const QRect button = grabs->button.adjusted(kButtonRadius, 1, -kButtonRadius, -1);
        const QPoint centre = grabs->centre;

        const QList<QPoint> white = whitePixels(first, button);
        qInfo("white pixels in the busy button: %lld", qlonglong(white.size()));
        // A 2 px arc of three quarters of a circle of 18 px covers some 75
        // pixels; anti-aliasing leaves fewer fully white.
        QVERIFY2(white.size() >= 25, qPrintable(u"white pixels: %1"_s.arg(white.size())));

        // All of it in the 18 px box in the middle of the button, and more
        // than a dot: a ring that nearly fills the box.
        const QRect box = boundingBox(white);
        const QRect allowed(centre - QPoint(kSpinnerSize / 2 + 1, kSpinnerSize / 2 + 1),
                            QSize(kSpinnerSize + 2, kSpinnerSize + 2));
        QVERIFY2(allowed.contains(box), qPrintable(u"white pixels over %1,%2 %3x%4"_s.arg(box.x() - button.x())
                                                       .arg(box.y() - button.y())
                                                       .arg(box.width())
                                                       .arg(box.height())));
        QVERIFY2(std::max(box.width(), box.height()) >= kSpinnerSize - 4,
                 qPrintable(u"spinner spans %1x%2"_s.arg(box.width()).arg(box.height())));
        // A stroke, not a disc: its middle is the button's red.
        const QColor middle = first.pixelColor(centre);
        QVERIFY2(middle.red() > 150 && middle.green() < 80, qPrintable(describe(middle)));

        // It turns: a little later other pixels are white.
        const QList<QPoint> later = whitePixels(grabs->second.image(), button);
        qsizetype moved = 0;
        for (const QPoint &p : later)
            moved += white.contains(p) ? 0 : 1;
        QVERIFY2(moved >= 5, qPrintable(u"pixels newly white: %1"_s.arg(moved)));
    }

    void avatarIsCutToItsCircle_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QColor>("ring");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("default picture, Explore selected")
            << QString() << 0 << u"avatarDefault"_s << QColor(0xBD, 0xBD, 0xBD) << u"tab-bar-default-avatar"_s;
        // An odd last digit gives a picture from the service.
        QTest::newRow("service picture, profile selected")
            << u"600 000 001"_s << 1 << u"avatarPicture"_s << QColor(0xE3, 0x12, 0x0B) << u"profile-tab-signed-in"_s;
    }

    void avatarIsCutToItsCircle()
    {
        QFETCH(QString, phone);
        QFETCH(int, tab);
        QFETCH(QString, picture);
        QFETCH(QColor, ring);
        QFETCH(QString, screenshot);

        QVERIFY(bringServiceUp());
        if (!phone.isEmpty())
            QVERIFY(signIn(phone));
        if (tabs()->selectedIndex() != tab)
            m_app.click(m_app.find<QQuickItem>(tab == 0 ? u"tabExplore"_s : u"tabProfile"_s));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->selectedIndex(), tab, kSlow);

        auto *image = m_app.find<QQuickItem>(picture);
        QVERIFY(image);
        QTRY_VERIFY_WITH_TIMEOUT(image->isVisible() && image->property("status").toInt() == 1 /* Ready */, kSlow);
        auto *avatar = m_app.find<QQuickItem>(u"avatarCircle"_s);
        QVERIFY(avatar);
        QCOMPARE(avatar->width(), qreal(kAvatarSize));
        QCOMPARE(avatar->height(), qreal(kAvatarSize));
        QTest::qWait(300); // the tab's colours settle and the picture reaches the screen

        const QImage alone = grabItem(image);
        QVERIFY(!alone.isNull());
        const WindowPixels window(m_app.window());
        QVERIFY(!window.isNull());
        saveScreenshot(window, screenshot);
        saveZoom(window, avatar->mapRectToScene(QRectF(-6, -6, kAvatarSize + 12, kAvatarSize + 12)),
                 screenshot + u"-avatar"_s);

        // Points of the avatar's box, on the screen and in the picture drawn
        // alone (which fills the box inside the 1 px border).
        const QPointF origin = avatar->mapToScene(QPointF(0, 0));
        qInfo("avatar box at %g,%g in the window", origin.x(), origin.y());
        auto onScreen = [&](QPointF p) { return window.at(origin + p + QPointF(0.5, 0.5)); };
        auto inPicture = [&](QPointF p) {
            const QPointF local = image->mapFromItem(avatar, p + QPointF(0.5, 0.5));
            const qreal scale = alone.width() / image->width();
            return alone.pixelColor(qFloor(local.x() * scale), qFloor(local.y() * scale));
        };

        // Inside the circle the picture shows: in the middle and to its
        // left, clear of the figure, where the picture is not the bar's white.
        const QPointF middle(kAvatarSize / 2, kAvatarSize / 2);
        const QPointF left(7, kAvatarSize / 2);
        QVERIFY2(colourDistance(inPicture(left), kBarBackground) >= 12, qPrintable(describe(inPicture(left))));
        for (const QPointF inside : {middle, left}) {
            const QColor shown = onScreen(inside);
            const QColor own = inPicture(inside);
            QVERIFY2(colourDistance(shown, own) <= 24, qPrintable(u"%1,%2 shows %3, picture there %4"_s.arg(inside.x())
                                                                      .arg(inside.y())
                                                                      .arg(describe(shown), describe(own))));
        }

        // The corners of the box lie outside the circle: they show the bar,
        // not the picture. The top-right one is left out, where the
        // appointments dot may be drawn.
        for (const QPointF corner :
             {QPointF(2, 2), QPointF(2, kAvatarSize - 3), QPointF(kAvatarSize - 3, kAvatarSize - 3)}) {
            const QColor shown = onScreen(corner);
            const QColor own = inPicture(corner);
            qInfo("corner %g,%g: window %s, picture %s", corner.x(), corner.y(), qPrintable(describe(shown)),
                  qPrintable(describe(own)));
            // Else this picture could not tell a cut corner from a square one.
            QVERIFY2(colourDistance(own, kBarBackground) >= 12, qPrintable(describe(own)));
            QVERIFY2(colourDistance(shown, kBarBackground) <= 6,
                     qPrintable(u"corner %1,%2 shows %3 (picture there: %4)"_s.arg(corner.x())
                                    .arg(corner.y())
                                    .arg(describe(shown), describe(own))));
        }

        // The ring is kept: the border's middles on the three sides clear
        // of the dot show its colour.
        const qreal last = kAvatarSize - 1;
        for (const QPointF edge : {QPointF(middle.x(), 0), QPointF(0, middle.y()), QPointF(middle.x(), last)}) {
            const QColor shown = onScreen(edge);
            QVERIFY2(colourDistance(shown, ring) <= 24,
                     qPrintable(u"border at %1,%2 shows %3, not %4"_s.arg(edge.x()).arg(edge.y()).arg(describe(shown),
                                                                                                      describe(ring))));
        }
    }

    void shareSheetIconIsDrawnEachTimeItOpens_data()
    {
        QTest::addColumn<bool>("reopenedAsItCloses");
        QTest::newRow("opened again later") << false;
        // The closed sheet's items leave the window and come back in the
        // same frame.
        QTest::newRow("opened again as it closes") << true;
    }

    // The sheet's items leave the window as it closes and come back as it
    // opens: its icon is drawn anew each time, for a link and a file in
    // turn, as it was the first time.
    void shareSheetIconIsDrawnEachTimeItOpens()
    {
        QFETCH(bool, reopenedAsItCloses);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(u"turnos.csv"_s);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly) && csv.write("fecha,hora\n") > 0);
        csv.close();
        const auto share = [&](int round) {
            if (round % 2 == 0)
                AppShareSheet::instance().shareUri(QUrl(u"https://turnos.example/negocio/7"_s), {}, [](auto &&) {});
            else
                AppShareSheet::instance().shareFiles({file}, {}, [](auto &&) {});
        };
        // The sheets come with the app's content, after the first frame.
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(u"shareSheetIcon"_s), kSlow);
        QObject *sheet = m_app.find(u"shareSheet"_s);
        auto *icon = m_app.find<QQuickItem>(u"shareSheetIcon"_s);
        QVERIFY(sheet);

        // The scene graph makes the sheet's nodes anew each time it opens:
        // enough rounds that one lands where its item's last one was.
        constexpr int kRounds = 40;
        std::array<QImage, 2> first;
        int next = 0;
        std::optional<SignalHook> reopen;
        if (reopenedAsItCloses) {
            reopen.emplace(sheet, SIGNAL(closed()), [&] {
                if (next < kRounds)
                    share(next);
            });
        }
        const auto closeAtEnd = qScopeGuard([&] {
            reopen.reset();
            AppShareSheet::instance().close();
        });
        share(0);
        for (int round = 0; round < kRounds; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
            const WindowPixels window(m_app.window());
            QVERIFY(!window.isNull());
            const QImage drawn = window.image().copy(
                window.pixelRect(icon->mapRectToScene(QRectF(-2, -2, icon->width() + 4, icon->height() + 4))));
            QImage &expected = first[round % 2];
            if (expected.isNull()) {
                // A stroked icon, not an empty box.
                qsizetype ink = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x)
                        ink += colourDistance(drawn.pixelColor(x, y), kIconInk) <= 40 ? 1 : 0;
                QVERIFY2(ink >= 30, qPrintable(u"round %1: %2 pixels of the icon's ink"_s.arg(round).arg(ink)));
                expected = drawn;
                saveScreenshot(window, round == 0 ? u"share-sheet-link"_s : u"share-sheet-file"_s);
            } else if (drawn != expected) {
                saveScreenshot(window, u"share-sheet-round-%1"_s.arg(round));
                QFAIL(qPrintable(u"round %1: the icon is not drawn as it was the first time"_s.arg(round)));
            }
            QVERIFY(first[1].isNull() || first[0] != first[1]);

            next = round + 1;
            AppShareSheet::instance().close();
            if (!reopenedAsItCloses) {
                QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
                if (next < kRounds)
                    share(next);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
    }

private:
    WebViewPage *explore() const { return m_app.find<WebViewPage>(u"explorePageController"_s); }
    Perfil *perfil() const { return m_app.find<Perfil>(u"perfilPageController"_s); }
    Tabs *tabs() const { return m_app.find<Tabs>(u"tabs"_s); }
    BottomTabs *bar() const
    {
        QObject *view = m_app.find(u"bottomTabs"_s);
        return view ? view->property("barState").value<BottomTabs *>() : nullptr;
    }

    bool visibleItemIn(const QString &scope, const QString &name) const
    {
        auto *item = m_app.findIn<QQuickItem>(scope, name);
        return item && item->isVisible();
    }

    struct BusyGrabs
    {
        WindowPixels first;
        WindowPixels second;
        QRectF scene; // the button in the scene
        QRect button; // the same in pixels of the grabs
        QPoint centre;
    };

    // Taps retry on the Explore offline screen and grabs the window twice
    // while the button is busy, 150 ms apart. Grabs that come too late (the
    // retry ran and the screen came back) are thrown away and the tap
    // repeated, until the deadline.
    std::optional<BusyGrabs> grabBusyButtonTwice()
    {
        const QDeadlineTimer deadline(kSlow);
        while (!deadline.hasExpired()) {
            if (!QTest::qWaitFor([&] { return visibleItemIn(u"explorePage"_s, u"retryButton"_s) && !busy(); },
                                 int(qMax<qint64>(deadline.remainingTime(), 1))))
                break;
            auto *item = m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s);
            m_app.click(item);
            if (!QTest::qWaitFor([&] { return busy(); }, 2000))
                continue;
            QTest::qWait(120); // the press scale springs back
            const WindowPixels a(m_app.window());
            QTest::qWait(150);
            const WindowPixels b(m_app.window());
            if (!busy() || item != m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s))
                continue;
            const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRect button = a.pixelRect(scene);
            const QPoint centre = a.pixelRect(QRectF(scene.center(), QSizeF(1, 1))).topLeft();
            return BusyGrabs{a, b, scene, button, centre};
        }
        qWarning("no two grabs while the retry button was busy");
        return std::nullopt;
    }

    bool busy() const
    {
        QObject *screen = m_app.findIn(u"explorePage"_s, u"noInternet"_s);
        auto *state = screen ? screen->property("state").value<NoInternet *>() : nullptr;
        return state && state->busy();
    }

    // Starts the service where the app points and retries until both tab
    // pages are back with the tab bar.
    bool bringServiceUp()
    {
        if (!m_serviceUp) {
            m_serviceUp = m_service.start(m_port);
            if (!m_serviceUp)
                return false;
        }
        const auto back = [&] {
            return !explore()->offline() && !explore()->loading() && !perfil()->offline() && !perfil()->loading()
                   && bar() && bar()->shown();
        };
        if (back())
            return true;
        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        return QTest::qWaitFor(back, kSlow);
    }

    // Signs in through the profile page's own form, as a user would.
    bool signIn(const QString &phone)
    {
        const QString profile = m_origin + u"/perfil/"_s;
        m_app.load(u"perfilWebView"_s, QUrl(profile));
        if (!QTest::qWaitFor([&] { return perfil()->currentUrl() == profile && !perfil()->loading(); }, kSlow))
            return false;
        const QString form = uR"JS((function () {
  var form = document.querySelector('form.formulario');
  form.querySelector('input[name=telefono]').value = '%1';
  form.querySelector('input[name=nombre]').value = 'Ana';
  form.requestSubmit();
  return true;
})())JS"_s.arg(phone);
        if (!m_app.runScript(u"perfilWebView"_s, form, kSlow).ok)
            return false;
        return QTest::qWaitFor([&] { return bar()->avatarContent() == BottomTabs::AvatarContent::Picture; }, kSlow);
    }

    // With ORDALIS_SCREENSHOT_DIR set, the window as it was grabbed.
    static void saveScreenshot(const WindowPixels &window, const QString &name)
    {
        const QString dir = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(window.save(dir + u'/' + name + u".png"_s));
    }

    // A part of the window eight times as large, so that its edges can be
    // looked at.
    static void saveZoom(const WindowPixels &window, const QRectF &sceneRect, const QString &name)
    {
        const QString dir = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        const QImage crop = window.image().copy(window.pixelRect(sceneRect));
        QVERIFY(crop.scaled(crop.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(dir + u'/' + name + u".png"_s));
    }

    quint16 m_port = 0;
    QString m_origin;
    DemoServiceProcess m_service;
    bool m_serviceUp = false;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(DrawingTest)
#include "tst_drawing.moc"
