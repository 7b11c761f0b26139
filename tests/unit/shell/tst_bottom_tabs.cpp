#include "base/app_locale.h"
#include "base/console.h"
#include "base/service_config.h"
#include "shell/avatar_state.h"
#include "shell/bottom_tabs.h"
#include "shell/tabs.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ordalis::AvatarState;
using ordalis::BottomTabs;
using ordalis::ConsoleCapture;
using ordalis::NullableString;
using ordalis::Tabs;

namespace {

const QString kDefaultPictureLine = u"[MT TAB] Avatar assets: assets/avatar-2.jpg"_s;

QString buildLine(const QString &url)
{
    return u"[MT TAB BUILD] currentUrl=\""_s + url + u"\""_s;
}

// The avatar module state is process-wide: every test starts from the state
// at process start and leaves it so.
class AvatarStateGuard
{
public:
    AvatarStateGuard() { resetAll(); }
    ~AvatarStateGuard() { resetAll(); }
    AvatarStateGuard(const AvatarStateGuard &) = delete;
    AvatarStateGuard &operator=(const AvatarStateGuard &) = delete;

private:
    static void resetAll()
    {
        AvatarState &state = ordalis::avatarState();
        state.mtAvatarUrl.reset();
        state.mtSesionActiva = false;
        state.mtAvatarInicial.clear();
        state.mtAvatarColor.clear();
        state.mtHayTurnos = false;
        state.mtTurnosCantidadSignal.set(0);
    }
};

// What the profile page does on its "avatar:", "session:" and "inicial:" messages.
void reportAvatar(NullableString url, bool sesion, const QString &inicial = {}, const QString &color = {})
{
    AvatarState &state = ordalis::avatarState();
    state.mtAvatarUrl = std::move(url);
    state.mtSesionActiva = sesion;
    state.mtAvatarInicial = inicial;
    state.mtAvatarColor = color;
    state.mtAvatarSignal.bump();
}

// A tab host with its bar, past the initial mode, showing url.
struct HostWithBar
{
    Tabs tabs;
    BottomTabs bar;

    explicit HostWithBar(const QString &url)
    {
        bar.setHost(&tabs);
        tabs.mtMarcarModoInicialResuelto();
        tabs.mtOnUrlChangeGlobal(url);
    }
};

QString underOrigin(const QString &path)
{
    return ordalis::mtServiceOrigin() + path;
}

} // namespace

Q_DECLARE_METATYPE(BottomTabs::AvatarContent)

class TestBottomTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hiddenForUrl_data();
    void hiddenForUrl();
    void drawingFollowsHostUrl_data();
    void drawingFollowsHostUrl();
    void prefixesFollowServiceOrigin();
    void labels_data();
    void labels();
    void avatarContent_data();
    void avatarContent();
    void newPictureIsTriedAgainAfterAFailure();
    void creationLogsAvatarSource_data();
    void creationLogsAvatarSource();
    void hiddenBarShowsLatestAvatarWhenBack();
    void hostRedrawRecopiesStaleAvatarState();
    void tapsGoToHost();
    void disposalStopsListening();

    void turnosCantidad_data();
    void turnosCantidad();
    void dotFollowsAppointments();
    void initialColour_data();
    void initialColour();
};

void TestBottomTabs::initTestCase()
{
    // main() runs the process in Spanish.
    QCOMPARE(ordalis::AppLocale::appLanguage(), u"es"_s);
}

void TestBottomTabs::hiddenForUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("hidden");

    const QString origin = u"https://www.ordalis.app"_s;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("board") << origin + u"/tablero/"_s << true;
    QTest::newRow("below board") << origin + u"/tablero/agenda.php?dia=2024-05-01"_s << true;
    QTest::newRow("board without slash") << origin + u"/tablero"_s << false;
    QTest::newRow("board-like sibling") << origin + u"/tableros/"_s << false;
    QTest::newRow("profile") << origin + u"/perfil/"_s << false;
    QTest::newRow("profile page") << origin + u"/perfil/turnos.php"_s << false;
    QTest::newRow("user switch") << origin + u"/perfil/index_switch_a_user.php"_s << true;
    QTest::newRow("user switch with query") << origin + u"/perfil/index_switch_a_user.php?id=3"_s << true;
    QTest::newRow("customer switch") << origin + u"/tablero/cuenta_switch_a_cliente.php"_s << true;
    QTest::newRow("start page") << origin + u"/"_s << false;
    QTest::newRow("origin alone") << origin << false;
    QTest::newRow("other host") << u"https://example.org/tablero/"_s << false;
    QTest::newRow("other scheme") << u"http://www.ordalis.app/tablero/"_s << false;
    QTest::newRow("host extended") << u"https://www.ordalis.app.example.org/tablero/"_s << false;
    QTest::newRow("blank page") << u"about:blank"_s << false;
}

void TestBottomTabs::hiddenForUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, hidden);

    QCOMPARE(ordalis::tabBarHiddenFor(url, u"https://www.ordalis.app"_s), hidden);
}

void TestBottomTabs::drawingFollowsHostUrl_data()
{
    QTest::addColumn<bool>("modeResolved");
    QTest::addColumn<QString>("reportedUrl");
    QTest::addColumn<QString>("expectedUrl");
    QTest::addColumn<bool>("expectedShown");

    const QString start = underOrigin(u"/"_s);
    QTest::newRow("before initial mode") << false << start << QString() << false;
    QTest::newRow("start page") << true << start << start << true;
    QTest::newRow("board") << true << underOrigin(u"/tablero/"_s) << underOrigin(u"/tablero/"_s) << false;
    QTest::newRow("profile") << true << underOrigin(u"/perfil/"_s) << underOrigin(u"/perfil/"_s) << true;
    QTest::newRow("user switch") << true << underOrigin(u"/perfil/index_switch_a_user.php"_s)
                                 << underOrigin(u"/perfil/index_switch_a_user.php"_s) << false;
}

void TestBottomTabs::drawingFollowsHostUrl()
{
    QFETCH(bool, modeResolved);
    QFETCH(QString, reportedUrl);
    QFETCH(QString, expectedUrl);
    QFETCH(bool, expectedShown);

    AvatarStateGuard guard;
    Tabs tabs;
    BottomTabs bar;
    {
        ConsoleCapture console;
        bar.setHost(&tabs);
        // The first drawing: nothing reported yet, no bar.
        QCOMPARE(console.lines(), QStringList{buildLine(QString())});
        QVERIFY(!bar.shown());
    }

    ConsoleCapture console;
    if (modeResolved)
        tabs.mtMarcarModoInicialResuelto();
    tabs.mtOnUrlChangeGlobal(reportedUrl);

    QCOMPARE(bar.shown(), expectedShown);
    QCOMPARE(bar.currentUrl(), expectedUrl);
    QStringList expectedLines;
    if (modeResolved)
        expectedLines << buildLine(expectedUrl);
    if (modeResolved && expectedShown)
        expectedLines << u"[MT TAB] locale detectado: es"_s;
    QCOMPARE(console.lines(), expectedLines);
}

void TestBottomTabs::prefixesFollowServiceOrigin()
{
    AvatarStateGuard guard;
    const QString builtIn = ordalis::mtServiceOrigin();
    QVERIFY(ordalis::setServiceOrigin(u"http://127.0.0.1:8080"_s));
    const auto restoreOrigin = qScopeGuard([&] { ordalis::setServiceOrigin(builtIn); });

    HostWithBar host(u"http://127.0.0.1:8080/tablero/"_s);
    QVERIFY(!host.bar.shown());
    host.tabs.mtOnUrlChangeGlobal(builtIn + u"/tablero/"_s);
    QVERIFY(host.bar.shown());
}

void TestBottomTabs::labels_data()
{
    QTest::addColumn<bool>("sesion");
    QTest::addColumn<QString>("expectedProfileLabel");

    QTest::newRow("signed out") << false << u"Acceder"_s;
    QTest::newRow("signed in") << true << u"Perfil"_s;
}

void TestBottomTabs::labels()
{
    QFETCH(bool, sesion);
    QFETCH(QString, expectedProfileLabel);

    AvatarStateGuard guard;
    ordalis::avatarState().mtSesionActiva = sesion;
    HostWithBar host(underOrigin(u"/"_s));
    QCOMPARE(host.bar.exploreLabel(), u"Explora"_s);
    QCOMPARE(host.bar.profileLabel(), expectedProfileLabel);

    // The session flips while the bar is shown: the label follows at once.
    reportAvatar(std::nullopt, !sesion);
    QCOMPARE(host.bar.profileLabel(), sesion ? u"Acceder"_s : u"Perfil"_s);
}

void TestBottomTabs::avatarContent_data()
{
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<bool>("pictureFails");
    QTest::addColumn<bool>("sesion");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<BottomTabs::AvatarContent>("expected");

    using Content = BottomTabs::AvatarContent;
    QTest::newRow("picture") << true << false << true << u"J"_s << Content::Picture;
    QTest::newRow("picture, signed out") << true << false << false << QString() << Content::Picture;
    QTest::newRow("failed picture, initial") << true << true << true << u"J"_s << Content::InitialBox;
    QTest::newRow("failed picture, no initial") << true << true << true << QString() << Content::DefaultPicture;
    QTest::newRow("failed picture, signed out") << true << true << false << u"J"_s << Content::DefaultPicture;
    QTest::newRow("initial") << false << false << true << u"J"_s << Content::InitialBox;
    QTest::newRow("signed in, nothing else") << false << false << true << QString() << Content::DefaultPicture;
    QTest::newRow("initial, signed out") << false << false << false << u"J"_s << Content::DefaultPicture;
    QTest::newRow("nothing") << false << false << false << QString() << Content::DefaultPicture;
}

void TestBottomTabs::avatarContent()
{
    QFETCH(bool, hasPicture);
    QFETCH(bool, pictureFails);
    QFETCH(bool, sesion);
    QFETCH(QString, inicial);
    QFETCH(BottomTabs::AvatarContent, expected);

    AvatarStateGuard guard;
    const QString picture = underOrigin(u"/fotos/u41.jpg"_s);
    reportAvatar(hasPicture ? NullableString(picture) : std::nullopt, sesion, inicial, u"#1E88E5"_s);
    HostWithBar host(underOrigin(u"/perfil/"_s));
    if (pictureFails)
        host.bar.setPictureFailed(true);

    QCOMPARE(host.bar.avatarContent(), expected);
    QCOMPARE(host.bar.avatarUrl(), hasPicture ? QUrl(picture) : QUrl());
    QCOMPARE(host.bar.avatarInicial(), inicial);
    QCOMPARE(host.bar.initialColor(), QColor::fromRgba(0xFF1E88E5));
}

void TestBottomTabs::newPictureIsTriedAgainAfterAFailure()
{
    AvatarStateGuard guard;
    reportAvatar(underOrigin(u"/fotos/rota.jpg"_s), true, u"J"_s);
    HostWithBar host(underOrigin(u"/perfil/"_s));
    host.bar.setPictureFailed(true);
    QCOMPARE(host.bar.avatarContent(), BottomTabs::AvatarContent::InitialBox);

    // A bump with the same picture keeps the fallback ...
    ordalis::avatarState().mtAvatarSignal.bump();
    QCOMPARE(host.bar.avatarContent(), BottomTabs::AvatarContent::InitialBox);

    // ... a new picture is loaded.
    reportAvatar(underOrigin(u"/fotos/nueva.jpg"_s), true, u"J"_s);
    QCOMPARE(host.bar.avatarContent(), BottomTabs::AvatarContent::Picture);
    QCOMPARE(host.bar.avatarUrl(), QUrl(underOrigin(u"/fotos/nueva.jpg"_s)));
}

void TestBottomTabs::creationLogsAvatarSource_data()
{
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<QString>("expectedLine");

    const QString picture = u"https://www.ordalis.app/fotos/u41.jpg"_s;
    QTest::newRow("no picture") << false << kDefaultPictureLine;
    QTest::newRow("picture") << true << u"[MT TAB] Avatar web: "_s + picture;
}

void TestBottomTabs::creationLogsAvatarSource()
{
    QFETCH(bool, hasPicture);
    QFETCH(QString, expectedLine);

    AvatarStateGuard guard;
    if (hasPicture)
        ordalis::avatarState().mtAvatarUrl = u"https://www.ordalis.app/fotos/u41.jpg"_s;
    ConsoleCapture console;
    BottomTabs bar;
    QCOMPARE(console.lines(), QStringList{expectedLine});
}

void TestBottomTabs::hiddenBarShowsLatestAvatarWhenBack()
{
    AvatarStateGuard guard;
    HostWithBar host(underOrigin(u"/tablero/"_s));
    QVERIFY(!host.bar.shown());
    QCOMPARE(host.bar.avatarContent(), BottomTabs::AvatarContent::DefaultPicture);

    const QString first = underOrigin(u"/fotos/a.jpg"_s);
    const QString latest = underOrigin(u"/fotos/b.jpg"_s);
    QSignalSpy changes(&host.bar, &BottomTabs::changed);
    reportAvatar(first, true);
    reportAvatar(latest, true);
    QCOMPARE(changes.size(), 2);
    QVERIFY(!host.bar.shown());

    host.tabs.mtOnUrlChangeGlobal(underOrigin(u"/perfil/"_s));
    QVERIFY(host.bar.shown());
    QCOMPARE(host.bar.avatarUrl(), QUrl(latest));
    QCOMPARE(host.bar.avatarContent(), BottomTabs::AvatarContent::Picture);
    QCOMPARE(host.bar.profileLabel(), u"Perfil"_s);
}

void TestBottomTabs::hostRedrawRecopiesStaleAvatarState()
{
    AvatarStateGuard guard;
    HostWithBar host(underOrigin(u"/"_s));
    QCOMPARE(host.bar.profileLabel(), u"Acceder"_s);

    // Changed without a bump: the next redraw of the host still picks it up.
    AvatarState &state = ordalis::avatarState();
    state.mtSesionActiva = true;
    state.mtAvatarUrl = underOrigin(u"/fotos/a.jpg"_s);
    QCOMPARE(host.bar.profileLabel(), u"Acceder"_s);

    host.tabs.onIrPerfil();
    QCOMPARE(host.bar.currentIndex(), 1);
    QCOMPARE(host.bar.profileLabel(), u"Perfil"_s);
    QCOMPARE(host.bar.avatarUrl(), QUrl(underOrigin(u"/fotos/a.jpg"_s)));
}

void TestBottomTabs::tapsGoToHost()
{
    AvatarStateGuard guard;
    HostWithBar host(underOrigin(u"/"_s));
    int scrollTops = 0;
    host.tabs.scrollTopSignal().addListener([&] { ++scrollTops; });

    host.bar.tap(1);
    QCOMPARE(host.tabs.selectedIndex(), 1);
    QCOMPARE(host.bar.currentIndex(), 1);

    host.bar.tap(0);
    QCOMPARE(host.bar.currentIndex(), 0);
    QCOMPARE(scrollTops, 0);

    // Tapping the selected item still reaches the host.
    host.bar.tap(0);
    QCOMPARE(host.bar.currentIndex(), 0);
    QCOMPARE(scrollTops, 1);
}

void TestBottomTabs::disposalStopsListening()
{
    AvatarStateGuard guard;
    auto &avatarSignal = ordalis::avatarState().mtAvatarSignal;
    const std::size_t before = avatarSignal.listenerCount();
    auto bar = std::make_unique<BottomTabs>();
    QCOMPARE(avatarSignal.listenerCount(), before + 1);
    bar.reset();
    QCOMPARE(avatarSignal.listenerCount(), before);
    avatarSignal.bump(); // must not reach the disposed bar
}

void TestBottomTabs::turnosCantidad_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<int>>("expectedCountsSeen");
    QTest::addColumn<QList<bool>>("expectedDotsSeen");

    QTest::newRow("0, 3, 5, 0") << QList<int>{0, 3, 5, 0} << QList<int>{3, 5, 0} << QList<bool>{true, false};
    QTest::newRow("negative is zero") << QList<int>{-4} << QList<int>{} << QList<bool>{};
    QTest::newRow("negative after some") << QList<int>{2, -1} << QList<int>{2, 0} << QList<bool>{true, false};
    QTest::newRow("same count twice") << QList<int>{1, 1} << QList<int>{1} << QList<bool>{true};
    QTest::newRow("count changes, dot stays") << QList<int>{4, 9, 1} << QList<int>{4, 9, 1} << QList<bool>{true};
}

void TestBottomTabs::turnosCantidad()
{
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, expectedCountsSeen);
    QFETCH(QList<bool>, expectedDotsSeen);

    AvatarStateGuard guard;
    AvatarState &state = ordalis::avatarState();
    QList<int> countsSeen;
    QList<bool> dotsSeen;
    ordalis::ScopedListener<int> countListener(state.mtTurnosCantidadSignal,
                                               [&] { countsSeen.append(state.mtTurnosCantidadSignal.value()); });
    // The bar redraws on this bump, so the dot flag must already be stored.
    ordalis::ScopedListener<int> avatarListener(state.mtAvatarSignal, [&] { dotsSeen.append(state.mtHayTurnos); });

    for (int count : counts)
        ordalis::mtSetTurnosCantidad(count);

    QCOMPARE(countsSeen, expectedCountsSeen);
    QCOMPARE(dotsSeen, expectedDotsSeen);
    QVERIFY(state.mtTurnosCantidadSignal.value() >= 0);
    QCOMPARE(state.mtHayTurnos, state.mtTurnosCantidadSignal.value() > 0);
}

void TestBottomTabs::dotFollowsAppointments()
{
    AvatarStateGuard guard;
    HostWithBar host(underOrigin(u"/"_s));
    QVERIFY(!host.bar.hayTurnos());

    QSignalSpy changes(&host.bar, &BottomTabs::changed);
    ordalis::mtSetTurnosCantidad(2);
    QVERIFY(host.bar.hayTurnos());
    QCOMPARE(changes.size(), 1);

    ordalis::mtSetTurnosCantidad(0);
    QVERIFY(!host.bar.hayTurnos());
    QCOMPARE(changes.size(), 2);
}

void TestBottomTabs::initialColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("expected");

    QTest::newRow("six digits") << u"#1E88E5"_s << 0xFF1E88E5u;
    QTest::newRow("lower case") << u"#1e88e5"_s << 0xFF1E88E5u;
    QTest::newRow("no hash") << u"1E88E5"_s << 0xFF1E88E5u;
    QTest::newRow("empty") << QString() << 0xFFEEEEEEu;
    QTest::newRow("hash alone") << u"#"_s << 0xFFEEEEEEu;
    // "FF" + three digits reads below 0x01000000: fully transparent.
    QTest::newRow("three digits") << u"#abc"_s << 0x000FFABCu;
    // Eight digits: the low 32 bits of "FF" + digits.
    QTest::newRow("eight digits") << u"#80FF0000"_s << 0x80FF0000u;
    QTest::newRow("junk") << u"junk"_s << 0xFFEEEEEEu;
    QTest::newRow("not hexadecimal") << u"#12345G"_s << 0xFFEEEEEEu;
    QTest::newRow("colour name") << u"red"_s << 0xFFEEEEEEu;
    QTest::newRow("only the first hash goes") << u"##123456"_s << 0xFFEEEEEEu;
}

void TestBottomTabs::initialColour()
{
    QFETCH(QString, text);
    QFETCH(uint, expected);

    QCOMPARE(ordalis::mtAvatarColorFromText(text), QRgb(expected));
}

int main(int argc, char *argv[])
{
    // Labels and the locale line are checked in Spanish.
    qputenv("LANGUAGE", "es");
    qputenv("LC_ALL", "es_ES.UTF-8");
    QGuiApplication app(argc, argv);
    TestBottomTabs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bottom_tabs.moc"
