/*
 * Checks how a window's title is chosen from the page's title, the page's address and the start
 * page's address. The table calls the static titleFor directly, one row per rule: the page's own
 * title is used unless it is blank or the page is the start page, which gives the app's name. The
 * last case drives the same rule through the setters of a WindowTitle tied to a real QWindow.
 */
#include "shell/window_title.h"

#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using ordalis::WindowTitle;

class TestWindowTitle : public QObject
{
    Q_OBJECT

private slots:
    void titleFor_data();
    void titleFor();
    void followsThePageOnShow();
};

namespace {
// No slash at the end, so as a start address its path is empty and still has to match a page at
// "/".
const QString kOrigin = u"http://127.0.0.1:8080"_s;
}

void TestWindowTitle::titleFor_data()
{
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<QString>("startUrl");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pushed page, as the page gives it")
        << u"Barbería Sur · Ordalis"_s << kOrigin + u"/negocio/barberia-sur"_s << QString()
        << u"Barbería Sur · Ordalis"_s;
    QTest::newRow("pushed page without the app's name")
        << u"Peluquería \"La Esquina\""_s << kOrigin + u"/negocio/la-esquina"_s << QString()
        << u"Peluquería \"La Esquina\""_s;
    QTest::newRow("Explore's start page")
        << u"Ordalis · Reserva tu turno"_s << kOrigin + u"/"_s << kOrigin << u"Ordalis"_s;
    // The query does not count when the page is compared with the start page.
    QTest::newRow("a category of the start page")
        << u"Ordalis · Reserva tu turno"_s << kOrigin + u"/?categoria=salud&mt_push=0"_s << kOrigin << u"Ordalis"_s;
    // Nor does the fragment: both addresses are /perfil/ without it.
    QTest::newRow("another section of the profile page") << u"Accede a tu cuenta"_s << kOrigin + u"/perfil/#historial"_s
                                                         << kOrigin + u"/perfil/#encurso"_s << u"Ordalis"_s;
    QTest::newRow("another page in the Explore tab")
        << u"Accede a tu cuenta"_s << kOrigin + u"/perfil/"_s << kOrigin << u"Accede a tu cuenta"_s;
    QTest::newRow("another site at the start page's path")
        << u"Otra web"_s << u"https://example.com/"_s << kOrigin << u"Otra web"_s;
    // Same host and path, but 9090 is not 8080, so this is another site and keeps its title.
    QTest::newRow("another port") << u"Otra web"_s << u"http://127.0.0.1:9090/"_s << kOrigin << u"Otra web"_s;
    QTest::newRow("no title yet") << QString() << QString() << QString() << u"Ordalis"_s;
    QTest::newRow("blank title") << u" \t "_s << kOrigin + u"/novedades"_s << QString() << u"Ordalis"_s;
    // Line breaks, tabs and repeated spaces become single spaces, and the ends are trimmed.
    QTest::newRow("one line") << u"  Reseñas\n de\tBarbería Sur  "_s << kOrigin + u"/negocio/barberia-sur/resenas"_s
                              << QString() << u"Reseñas de Barbería Sur"_s;
}

void TestWindowTitle::titleFor()
{
    QFETCH(QString, pageTitle);
    QFETCH(QString, pageUrl);
    QFETCH(QString, startUrl);
    QFETCH(QString, expected);
    QCOMPARE(WindowTitle::titleFor(pageTitle, QUrl(pageUrl), QUrl(startUrl)), expected);
}

void TestWindowTitle::followsThePageOnShow()
{
    QWindow window;
    window.setTitle(u"before"_s);
    WindowTitle title;
    title.setPageTitle(u"Barbería Sur · Ordalis"_s);
    title.setPageUrl(QUrl(kOrigin + u"/negocio/barberia-sur"_s));
    // Applied once the window is known, and on every change after that.
    title.setWindow(&window);
    QCOMPARE(window.title(), u"Barbería Sur · Ordalis"_s);
    // The page moves to "/" first; it becomes the start page only when the next call names it as
    // such.
    title.setPageUrl(QUrl(kOrigin + u"/"_s));
    title.setStartUrl(QUrl(kOrigin));
    QCOMPARE(window.title(), u"Ordalis"_s);
    // With no start address the page at "/" is an ordinary one again, so the title set next is
    // shown.
    title.setStartUrl(QUrl());
    title.setPageTitle(u"Novedades · Ordalis"_s);
    QCOMPARE(window.title(), u"Novedades · Ordalis"_s);
}

QTEST_MAIN(TestWindowTitle)
#include "tst_window_title.moc"
