/*
 * Drives the one AppShareSheet instance through link and file requests and checks what it shows,
 * which actions it accepts and when it closes. The instance is shared by the tests, so init()
 * clears the launcher's record and cleanup() closes the sheet, keeping one test's request out of
 * the next. A request shows at once but is answered later through a callback, which a Reply
 * catches; tests that read the answer first wait for it. Addresses the sheet opens land in a
 * recording launcher, so no browser or file manager starts.
 */
#include "platform/url_launcher.h"
#include "shell/app_share_sheet.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using ordalis::AppShareSheet;

namespace {

// Claims success for each address and keeps them in order, so a test can compare exactly what the
// sheet tried to open.
class RecordingLauncher : public ordalis::UrlLauncher
{
public:
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// The answer a share call reported, once it arrives.
struct Reply
{
    // Unset means no answer yet, an empty string means the sheet was shown, and other text is the
    // error. A plain QString could not tell the first two apart.
    std::optional<QString> error;
    // The returned function points back at this Reply, so the Reply must stay in place until the
    // answer has come. Tests that do not wait pass {} instead.
    AppShareSheet::Done callback()
    {
        return [this](const QString &text) { error = text; };
    }
};

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened from passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestAppShareSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSizeIsFirstWindowsLogicalSize();
    void linkRequestShowsLinkAndCancelCloses();
    void copyLinkPutsEncodedLinkOnClipboard();
    void onlyWebLinksOpenInBrowser_data();
    void onlyWebLinksOpenInBrowser();
    void fileRequestShowsNameAndSize();
    void unusableRequestsFailWithoutOpening_data();
    void unusableRequestsFailWithoutOpening();
    void newRequestReplacesOpenOne();
    void saveCopyReplacesChosenFile_data();
    void saveCopyReplacesChosenFile();
    void saveCopyRefusesNonLocalTarget();
    void openFolderOpensContainingFolder();
    void labels_data();
    void labels();

private:
    AppShareSheet &sheet() { return AppShareSheet::instance(); }
    QString makeFile(const QString &name, const QByteArray &bytes);

    // Lives as long as the test object, so files remain from one test to the next. WriteOnly
    // truncates, which lets both rows of saveCopyReplacesChosenFile() start from the same
    // contents.
    QTemporaryDir m_dir;
    RecordingLauncher m_launcher;
};

void TestAppShareSheet::init()
{
    QVERIFY(m_dir.isValid());
    m_launcher.opened.clear();
    sheet().setUrlLauncher(&m_launcher);
}

void TestAppShareSheet::cleanup()
{
    sheet().close();
    // The launcher is a member of this object, so the sheet must let go of it before the object
    // ends.
    sheet().setUrlLauncher(nullptr);
}

QString TestAppShareSheet::makeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    return writeBytes(path, bytes) ? path : QString();
}

void TestAppShareSheet::windowSizeIsFirstWindowsLogicalSize()
{
    // Without a window the answer is a default QSizeF, which is invalid (-1 x -1) and differs from
    // 0 x 0. This check has to come before the window below exists.
    QCOMPARE(sheet().windowLogicalSize(), QSizeF());

    QQuickWindow window;
    window.resize(390, 693);
    QCOMPARE(sheet().windowLogicalSize(), QSizeF(390, 693));
}

void TestAppShareSheet::linkRequestShowsLinkAndCancelCloses()
{
    // Watching starts before the request, so the count is 1 after opening and 2 after closing.
    QSignalSpy changed(&sheet(), &AppShareSheet::currentChanged);
    Reply reply;
    sheet().shareUri(QUrl(u"https://www.ordalis.app/negocio/7"_s), QRectF(0, 0, 400, 350), reply.callback());

    QVERIFY(sheet().isOpen());
    QCOMPARE(sheet().kind(), AppShareSheet::Link);
    QCOMPARE(sheet().link(), u"https://www.ordalis.app/negocio/7"_s);
    QCOMPARE(sheet().headline(), u"www.ordalis.app"_s);
    QCOMPARE(sheet().detail(), u"https://www.ordalis.app/negocio/7"_s);
    QCOMPARE(changed.size(), 1);
    // Reported as shown, from the event loop rather than inside the call.
    QVERIFY(!reply.error);
    QTRY_VERIFY(reply.error);
    QCOMPARE(*reply.error, QString());

    sheet().close();
    QVERIFY(!sheet().isOpen());
    QCOMPARE(sheet().kind(), AppShareSheet::Nothing);
    QCOMPARE(sheet().link(), QString());
    QCOMPARE(changed.size(), 2);
    QVERIFY(m_launcher.opened.isEmpty());
}

void TestAppShareSheet::copyLinkPutsEncodedLinkOnClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard);
    // Known text goes in first, so a link left over from elsewhere cannot make the check pass.
    clipboard->setText(u"before"_s);

    sheet().shareUri(QUrl(u"https://www.ordalis.app/señor?q=a b"_s), {}, {});
    sheet().copyLink();

    // The copy is percent-encoded: "ñ" becomes its two UTF-8 bytes, %C3%B1, and the space %20.
    QCOMPARE(clipboard->text(), u"https://www.ordalis.app/se%C3%B1or?q=a%20b"_s);
    QVERIFY(!sheet().isOpen());
}

void TestAppShareSheet::onlyWebLinksOpenInBrowser_data()
{
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<bool>("opens");

    QTest::newRow("https") << QUrl(u"https://www.ordalis.app/x"_s) << true;
    QTest::newRow("http") << QUrl(u"http://127.0.0.1:8080/"_s) << true;
    // This row and the next are valid addresses that the sheet accepts and shows, but their
    // schemes must keep them from the launcher.
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
    QTest::newRow("custom scheme") << QUrl(u"someapp://run?x=1"_s) << false;
}

void TestAppShareSheet::onlyWebLinksOpenInBrowser()
{
    QFETCH(QUrl, link);
    QFETCH(bool, opens);

    sheet().shareUri(link, {}, {});
    QCOMPARE(sheet().canOpenInBrowser(), opens);
    // Called even when canOpenInBrowser() said no, so the action itself has to refuse and cannot
    // rely on a hidden button.
    sheet().openInBrowser();

    QCOMPARE(m_launcher.opened, opens ? QList<QUrl>{link} : QList<QUrl>());
    // A refused action leaves the sheet up for another choice.
    QCOMPARE(sheet().isOpen(), !opens);
}

void TestAppShareSheet::fileRequestShowsNameAndSize()
{
    const QString path = makeFile(u"turnos.csv"_s, QByteArray(1500, 'x'));
    QVERIFY(!path.isEmpty());
    Reply reply;
    sheet().shareFiles({path}, {}, reply.callback());

    QVERIFY(sheet().isOpen());
    QCOMPARE(sheet().kind(), AppShareSheet::File);
    QCOMPARE(sheet().headline(), u"turnos.csv"_s);
    // 1500 bytes are 1.5 kB in steps of 1000. The decimal sign may depend on the locale ("1.5" or
    // "1,5"), so the digits and the unit are looked for separately.
    QVERIFY2(sheet().detail().contains(u"1"_s) && sheet().detail().contains(u"5"_s)
                 && sheet().detail().contains(u"kB"_s),
             qPrintable(sheet().detail()));
    QCOMPARE(sheet().link(), QString());
    QVERIFY(!sheet().canOpenInBrowser());
    QTRY_COMPARE(reply.error, std::optional<QString>(QString()));

    // Link actions do nothing for a file.
    sheet().copyLink();
    QVERIFY(sheet().isOpen());
}

void TestAppShareSheet::unusableRequestsFailWithoutOpening_data()
{
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("errorStart");

    QTest::newRow("missing file") << true << QStringList{u"/nonexistent/a.csv"_s}
                                  << u"file not found: /nonexistent/a.csv"_s;
    // A folder exists but is no file to share, and gets the same text as a missing one.
    QTest::newRow("folder") << true << QStringList{u"/tmp"_s} << u"file not found: /tmp"_s;
    QTest::newRow("no files") << true << QStringList() << u"no file"_s;
    // The test makes neither file, yet the error is about their number, so the count has to be
    // judged before the paths.
    QTest::newRow("two files") << true << QStringList{u"/tmp/a.csv"_s, u"/tmp/b.csv"_s} << u"only one file"_s;
    QTest::newRow("empty link") << false << QStringList() << u"invalid address"_s;
}

void TestAppShareSheet::unusableRequestsFailWithoutOpening()
{
    QFETCH(bool, isFile);
    QFETCH(QStringList, files);
    QFETCH(QString, errorStart);

    // A sheet already showing stays as it is.
    sheet().shareUri(QUrl(u"https://www.ordalis.app/keep"_s), {}, {});
    // Created after the first request, so a count of zero speaks for the refused one alone.
    QSignalSpy changed(&sheet(), &AppShareSheet::currentChanged);

    Reply reply;
    if (isFile)
        sheet().shareFiles(files, {}, reply.callback());
    else
        sheet().shareUri(QUrl(), {}, reply.callback());

    QTRY_VERIFY(reply.error);
    QVERIFY2(reply.error->startsWith(errorStart), qPrintable(*reply.error));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(sheet().link(), u"https://www.ordalis.app/keep"_s);
}

void TestAppShareSheet::newRequestReplacesOpenOne()
{
    const QString path = makeFile(u"b.csv"_s, "b");
    Reply first;
    Reply second;
    sheet().shareUri(QUrl(u"https://www.ordalis.app/a"_s), {}, first.callback());
    // The event loop has not run yet, so the first answer is still due when its sheet is replaced.
    // It must arrive all the same, as a success.
    sheet().shareFiles({path}, {}, second.callback());

    QCOMPARE(sheet().kind(), AppShareSheet::File);
    QCOMPARE(sheet().headline(), u"b.csv"_s);
    QTRY_VERIFY(first.error && second.error);
    QCOMPARE(*first.error, QString());
    QCOMPARE(*second.error, QString());

    // One close() is enough: the replaced link must not reappear beneath the file.
    sheet().close();
    QVERIFY(!sheet().isOpen());
}

void TestAppShareSheet::saveCopyReplacesChosenFile_data()
{
    QTest::addColumn<bool>("bareLocalPath");

    QTest::newRow("file url") << false;
    // What Qt's own save dialog returns for a typed-in name.
    QTest::newRow("bare absolute path") << true;
}

void TestAppShareSheet::saveCopyReplacesChosenFile()
{
    QFETCH(bool, bareLocalPath);

    const QString source = makeFile(u"export.csv"_s, "A\xC3\xB1o;1\n");
    // The old content is 25 bytes and the new 7, so a copy that did not truncate would leave a
    // tail behind.
    const QString target = makeFile(u"chosen.csv"_s, "an older and longer file\n");
    QVERIFY(!source.isEmpty() && !target.isEmpty());
    // QUrl(target) carries a path but no scheme, so isLocalFile() is false for it; the sheet has
    // to accept it all the same.
    const QUrl targetUrl = bareLocalPath ? QUrl(target) : QUrl::fromLocalFile(target);

    // Without a file on show there is nothing to save.
    QVERIFY(!sheet().saveCopyTo(targetUrl));

    QSignalSpy requested(&sheet(), &AppShareSheet::saveCopyRequested);
    sheet().shareFiles({source}, {}, {});
    sheet().requestSaveCopy();

    // Asking for a copy closes the sheet, yet the source must stay remembered until saveCopyTo()
    // uses it.
    QVERIFY(!sheet().isOpen());
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested[0][0].toUrl().fileName(), u"export.csv"_s);

    QVERIFY(sheet().saveCopyTo(targetUrl));
    QCOMPARE(readAll(target), QByteArray("A\xC3\xB1o;1\n"));
    QCOMPARE(readAll(source), QByteArray("A\xC3\xB1o;1\n"));
    // One save per request.
    QVERIFY(!sheet().saveCopyTo(QUrl::fromLocalFile(m_dir.filePath(u"again.csv"_s))));
    QVERIFY(!QFile::exists(m_dir.filePath(u"again.csv"_s)));
}

void TestAppShareSheet::saveCopyRefusesNonLocalTarget()
{
    const QString source = makeFile(u"d.csv"_s, "d");
    // The second target is a relative path, which would land in the working directory; a bare path
    // is accepted when it is absolute.
    for (const QUrl &target : {QUrl(u"https://www.ordalis.app/d.csv"_s), QUrl(u"d-copy.csv"_s)}) {
        sheet().shareFiles({source}, {}, {});
        // Asked anew in each round, so the refusal is due to the target and not to a lack of
        // something to save.
        sheet().requestSaveCopy();
        QVERIFY2(!sheet().saveCopyTo(target), qPrintable(target.toString()));
    }
    QVERIFY(!QFile::exists(u"d-copy.csv"_s));
}

void TestAppShareSheet::openFolderOpensContainingFolder()
{
    const QString path = makeFile(u"c.csv"_s, "c");
    sheet().shareFiles({path}, {}, {});
    sheet().openFolder();

    QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
    QVERIFY(!sheet().isOpen());
}

void TestAppShareSheet::labels_data()
{
    QTest::addColumn<AppShareSheet::Label>("label");
    QTest::addColumn<QString>("es");
    QTest::addColumn<QString>("en");

    QTest::newRow("copy link") << AppShareSheet::CopyLink << u"Copiar enlace"_s << u"Copy link"_s;
    QTest::newRow("browser") << AppShareSheet::OpenInBrowser << u"Abrir en el navegador"_s << u"Open in browser"_s;
    QTest::newRow("save") << AppShareSheet::SaveCopy << u"Guardar una copia…"_s << u"Save a copy…"_s;
    QTest::newRow("folder") << AppShareSheet::OpenFolder << u"Abrir carpeta"_s << u"Open folder"_s;
    QTest::newRow("cancel") << AppShareSheet::Cancel << u"Cancelar"_s << u"Cancel"_s;
}

void TestAppShareSheet::labels()
{
    QFETCH(AppShareSheet::Label, label);
    QFETCH(QString, es);
    QFETCH(QString, en);

    QCOMPARE(AppShareSheet::labelText(label, u"es"_s), es);
    QCOMPARE(AppShareSheet::labelText(label, u"en"_s), en);
    // A language without texts of its own falls back to English.
    QCOMPARE(AppShareSheet::labelText(label, u"fr"_s), en);
}

// The clipboard and QQuickWindow need the GUI application object that QTEST_MAIN creates.
QTEST_MAIN(TestAppShareSheet)
#include "tst_app_share_sheet.moc"
