// The app started against a service whose certificate the system does not
// trust (self-signed, on 127.0.0.1): both tab pages say that the connection
// is not secure and whose it is, not that the machine is offline; a retry
// checks the certificate again and never loads the page past it.
#include "app_harness.h"
#include "base/app_locale.h"
#include "shell/no_internet.h"
#include "web/tab_page.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QQuickItem>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

} // namespace

class UntrustedCertificateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        const QString keyPath = m_scratch.filePath(u"key.pem"_s);
        const QString certificatePath = m_scratch.filePath(u"cert.pem"_s);
        QProcess openssl;
        openssl.start(u"openssl"_s,
                      {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                       u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                       u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, keyPath, u"-out"_s, certificatePath});
        QVERIFY2(openssl.waitForFinished(kSlow) && openssl.exitCode() == 0, openssl.readAllStandardError());

        QFile keyFile(keyPath);
        QFile certificateFile(certificatePath);
        QVERIFY(keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
        QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
        m_server.setSslConfiguration(tls);
        // Every connection the app opens starts a handshake, which the app
        // breaks off once it has seen the certificate.
        connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        m_origin = u"https://127.0.0.1:%1"_s.arg(m_server.serverPort());

        QVERIFY(m_app.start(m_origin));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(explore() && perfil());
    }

    // Both tabs: the app's own screen, with the host, in the app's language.
    void bothTabsSayTheConnectionIsNotSecure()
    {
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline() && perfil()->offline(), kSlow);
        QVERIFY(m_app.waitForLine(u"ERR_CERT_AUTHORITY_INVALID"_s, kSlow));
        QVERIFY(m_handshakes > 0);
        QVERIFY(saysNotSecure(u"explorePage"_s));
        QVERIFY(m_app.saveScreenshot(u"untrusted-certificate-"_s + AppLocale::appLanguage()));
        QVERIFY(explore()->currentUrl().isEmpty());
        QVERIFY(hiddenTabSaysNotSecure());
    }

    // Retry connects again and checks the certificate again: still not
    // trusted, still the same screen, and nothing of the page is shown.
    void retryChecksTheCertificateAgain()
    {
        const int before = m_handshakes;
        const qsizetype mark = m_app.lineMark();
        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        QVERIFY2(m_app.waitForLineSince(mark, u"[MT] WEB ERROR: "_s, kSlow), qPrintable(m_app.lastLines()));
        QVERIFY(m_app.waitForLineSince(mark, u"[MT PERFIL] WEB ERROR: "_s, kSlow));
        QVERIFY(m_handshakes > before);
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline() && perfil()->offline(), kSlow);
        QVERIFY(saysNotSecure(u"explorePage"_s));
        QVERIFY(hiddenTabSaysNotSecure());
        QCOMPARE(m_app.linesSince(mark, u"PAGE FINISH: "_s), QStringList());
    }

private:
    TabPage *explore() const { return m_app.find<TabPage>(u"explorePageController"_s); }
    TabPage *perfil() const { return m_app.find<TabPage>(u"perfilPageController"_s); }

    // The profile tab, out of sight behind Explore, holds the same screen.
    bool hiddenTabSaysNotSecure() const
    {
        const bool spanish = AppLocale::appLanguage() == "es"_L1;
        auto *screen = m_app.findIn(u"perfilPage"_s, u"noInternet"_s);
        auto *state = screen ? screen->property("state").value<NoInternet *>() : nullptr;
        if (!state || perfil()->offlineReason() != NoInternet::Untrusted || perfil()->offlineHost() != "127.0.0.1"_L1)
            return false;
        return state->title() == (spanish ? u"La conexión no es segura"_s : u"The connection is not secure"_s)
               && state->subtitle().contains(u"127.0.0.1"_s);
    }

    // The page's screen is up and reads as an untrusted connection to the
    // server's host, not as a lost connection; its retry button is there.
    bool saysNotSecure(const QString &pageName) const
    {
        const bool spanish = AppLocale::appLanguage() == "es"_L1;
        const QString title = spanish ? u"La conexión no es segura"_s : u"The connection is not secure"_s;
        const QString offline = spanish ? u"Sin conexión a internet"_s : u"No internet connection"_s;
        QStringList texts;
        const bool shown = QTest::qWaitFor(
            [&] {
                auto *screen = m_app.findIn<QQuickItem>(pageName, u"noInternet"_s);
                auto *retry = m_app.findIn<QQuickItem>(pageName, u"retryButton"_s);
                texts =
                    screen && screen->isVisible() && retry && retry->isVisible() ? shownTexts(screen) : QStringList();
                return texts.contains(title);
            },
            kSlow);
        const bool namesHost = texts.filter(u"127.0.0.1"_s).size() == 1;
        if (!shown || !namesHost || texts.contains(offline)) {
            qWarning().noquote() << pageName << "says" << texts << m_app.lastLines();
            return false;
        }
        return true;
    }

    QTemporaryDir m_scratch;
    QSslServer m_server;
    int m_handshakes = 0;
    QString m_origin;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(UntrustedCertificateTest)
#include "tst_untrusted_certificate.moc"
