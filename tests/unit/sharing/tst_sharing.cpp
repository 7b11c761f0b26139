#include "recording_share_sheet.h"
#include "shell/console.h"
#include "web/sharing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ordalis::ConsoleCapture;

Q_DECLARE_METATYPE(QSizeF)

namespace {

QString perfilLine(const QString &message)
{
    return u"[MT PERFIL] "_s + message;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs an export and waits until it reports back.
void exportAndWait(const QString &fileName, const QString &content, RecordingShareSheet &sheet)
{
    bool finished = false;
    ordalis::mtCompartirArchivoTexto(fileName, content, sheet, [&finished] { finished = true; });
    QTRY_VERIFY(finished);
}

} // namespace

// Every test gets its own temporary folder (TMPDIR) inside a sandbox folder,
// so a name that escapes the temporary folder would still land where the
// test can see it.
class TestSharing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void csvFileNameStaysInTempFolder_data();
    void csvFileNameStaysInTempFolder();
    void csvExportLogsEachStep();
    void accentedContentIsWrittenAsUtf8();
    void emptyCsvMessageSharesEmptyArchivoCsv();
    void invalidCsvMessageWritesNothing_data();
    void invalidCsvMessageWritesNothing();
    void existingFileIsReplaced();
    void plantedSymlinkIsNotFollowed();
    void unwritableTempFolderLogsShareError();
    void anchorAndSizeLines_data();
    void anchorAndSizeLines();
    void shareFailureIsLogged();

    void loggedShareRejects_data();
    void loggedShareRejects();
    void loggedShareOpensSheetAfterDelay();
    void loggedShareReportsSheetError();
    void quietShareLogsOnlyParseErrors();
    void quietShareOpensSheetAfterDelay();
    void destroyedPageCancelsPendingShare();

private:
    QString tempFolder() const { return QDir(m_sandbox->path() + u"/tmp"_s).canonicalPath(); }

    std::unique_ptr<QTemporaryDir> m_sandbox;
    QByteArray m_savedTmpDir;
};

void TestSharing::init()
{
    m_savedTmpDir = qgetenv("TMPDIR");
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
    QVERIFY(QDir(m_sandbox->path()).mkpath(u"tmp/inner"_s));
    qputenv("TMPDIR", (m_sandbox->path() + u"/tmp"_s).toUtf8());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::TempLocation), tempFolder());
}

void TestSharing::cleanup()
{
    qputenv("TMPDIR", m_savedTmpDir);
    m_sandbox.reset();
}

void TestSharing::csvFileNameStaysInTempFolder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"a.csv"_s << u"a.csv"_s;
    QTest::newRow("folders") << u"dir/sub/b.csv"_s << u"b.csv"_s;
    QTest::newRow("climbing out") << u"../../etc/x.csv"_s << u"x.csv"_s;
    QTest::newRow("empty") << QString() << u"archivo.csv"_s;
    QTest::newRow("dot") << u"."_s << u"archivo.csv"_s;
    QTest::newRow("dot dot") << u".."_s << u"archivo.csv"_s;
    QTest::newRow("trailing slash") << u"dir/"_s << u"archivo.csv"_s;
    QTest::newRow("ends in dot dot") << u"inner/.."_s << u"archivo.csv"_s;
    QTest::newRow("absolute") << u"/etc/passwd"_s << u"passwd"_s;
    // An ordinary character on Linux, where it cannot leave the folder.
    QTest::newRow("backslash") << u"..\\y.csv"_s << u"..\\y.csv"_s;
}

void TestSharing::csvFileNameStaysInTempFolder()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);

    QCOMPARE(ordalis::mtCsvNombreArchivo(fileName), expected);

    RecordingShareSheet sheet;
    exportAndWait(fileName, u"x;y"_s, sheet);

    const QString path = tempFolder() + u"/"_s + expected;
    QCOMPARE(readAll(path), QByteArray("x;y"));
    QCOMPARE(QFileInfo(path).absolutePath(), tempFolder());
    QCOMPARE(sheet.calls.size(), 1);
    QCOMPARE(sheet.calls[0].files, QStringList{path});

    // Nothing was written anywhere else in the sandbox.
    QStringList written;
    const QDir sandbox(m_sandbox->path());
    const auto files = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo &entry : sandbox.entryInfoList(files))
        written << entry.fileName();
    QCOMPARE(written, QStringList());
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{expected});
    QCOMPARE(QDir(tempFolder() + u"/inner"_s).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSharing::csvExportLogsEachStep()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"exports/turnos.csv"_s, u"a,b"_s, sheet);

    const QString path = tempFolder() + u"/turnos.csv"_s;
    QCOMPARE(console.lines(), (QStringList{
                                  perfilLine(u"CSV start: filename=exports/turnos.csv length=3"_s),
                                  perfilLine(u"CSV tempDir: "_s + tempFolder()),
                                  perfilLine(u"CSV file written: "_s + path),
                                  perfilLine(u"CSV sharePositionOrigin size: 445.0x792.0"_s),
                                  perfilLine(u"CSV share OK"_s),
                              }));
}

void TestSharing::accentedContentIsWrittenAsUtf8()
{
    // "ñ", "é" and "€" are one UTF-16 unit each, the emoji two.
    const QString content = u"Año;Café\n5€;😀\n"_s;
    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"acentos.csv"_s, content, sheet);

    QCOMPARE(console.linesContaining(u"CSV start"_s),
             QStringList{perfilLine(u"CSV start: filename=acentos.csv length=15"_s)});
    QCOMPARE(readAll(tempFolder() + u"/acentos.csv"_s),
             QByteArray("A\xC3\xB1o;Caf\xC3\xA9\n5\xE2\x82\xAC;\xF0\x9F\x98\x80\n"));
}

void TestSharing::emptyCsvMessageSharesEmptyArchivoCsv()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    QObject page;
    ordalis::mtCsvMessage(u"{}"_s, sheet, &page);

    QCOMPARE(console.lines().value(0), perfilLine(u"MTCSV mensaje recibido (len=2)"_s));
    QTRY_COMPARE(sheet.calls.size(), 1);
    const QString path = tempFolder() + u"/archivo.csv"_s;
    QCOMPARE(sheet.calls[0].files, QStringList{path});
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(console.lines().constLast(), perfilLine(u"CSV share OK"_s));
}

void TestSharing::invalidCsvMessageWritesNothing_data()
{
    QTest::addColumn<QString>("message");

    QTest::newRow("number filename") << u"{\"filename\":5,\"content\":\"a\"}"_s;
    QTest::newRow("object content") << u"{\"filename\":\"a.csv\",\"content\":{}}"_s;
    QTest::newRow("array") << u"[\"a.csv\"]"_s;
    QTest::newRow("not json") << u"a.csv"_s;
}

void TestSharing::invalidCsvMessageWritesNothing()
{
    QFETCH(QString, message);

    ConsoleCapture console;
    RecordingShareSheet sheet;
    QObject page;
    ordalis::mtCsvMessage(message, sheet, &page);
    QTest::qWait(50);

    QCOMPARE(console.lines().size(), 2);
    QCOMPARE(console.lines()[0], perfilLine(u"MTCSV mensaje recibido (len=%1)"_s.arg(message.size())));
    QVERIFY2(console.lines()[1].startsWith(perfilLine(u"MTCSV parse error: "_s)), qPrintable(console.lines()[1]));
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSharing::existingFileIsReplaced()
{
    const QString path = tempFolder() + u"/r.csv"_s;
    QVERIFY(writeBytes(path, "an older and much longer export\n"));

    RecordingShareSheet sheet;
    exportAndWait(u"r.csv"_s, u"new"_s, sheet);

    QCOMPARE(readAll(path), QByteArray("new"));
    QCOMPARE(sheet.calls.size(), 1);
}

void TestSharing::plantedSymlinkIsNotFollowed()
{
    // Someone else's link in the shared temporary folder under the export's
    // name must not make the export overwrite the file it points at.
    const QString victim = m_sandbox->path() + u"/victim.txt"_s;
    QVERIFY(writeBytes(victim, "keep me"));
    QVERIFY(QFile::link(victim, tempFolder() + u"/archivo.csv"_s));

    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"archivo.csv"_s, u"overwritten"_s, sheet);

    QCOMPARE(readAll(victim), QByteArray("keep me"));
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(console.linesContaining(u"CSV share error: "_s).size(), 1);
    QVERIFY(console.linesContaining(u"CSV file written"_s).isEmpty());
}

void TestSharing::unwritableTempFolderLogsShareError()
{
    // The temporary folder setting names a plain file: nothing can go in it.
    const QString notAFolder = m_sandbox->path() + u"/plain"_s;
    QVERIFY(writeBytes(notAFolder, "x"));
    qputenv("TMPDIR", notAFolder.toUtf8());

    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"a.csv"_s, u"a"_s, sheet);

    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(console.lines().size(), 3);
    QVERIFY2(console.lines()[2].startsWith(perfilLine(u"CSV share error: "_s)), qPrintable(console.lines()[2]));
}

void TestSharing::anchorAndSizeLines_data()
{
    QTest::addColumn<QSizeF>("windowSize");
    QTest::addColumn<QString>("invalidLine");
    QTest::addColumn<QString>("sizeLine");
    QTest::addColumn<QRectF>("anchor");

    QTest::newRow("whole") << QSizeF(445, 792) << QString() << u"CSV sharePositionOrigin size: 445.0x792.0"_s
                           << QRectF(0, 0, 445, 396);
    QTest::newRow("fractional") << QSizeF(392.5, 697.25) << QString() << u"CSV sharePositionOrigin size: 392.5x697.25"_s
                                << QRectF(0, 0, 392.5, 348.625);
    QTest::newRow("zero") << QSizeF(0, 0) << u"CSV size invalid (0.0x0.0), using fallback 1x1"_s
                          << u"CSV sharePositionOrigin size: 1.0x1.0"_s << QRectF(0, 0, 1, 0.5);
    QTest::newRow("zero height") << QSizeF(392.5, 0) << u"CSV size invalid (392.5x0.0), using fallback 1x1"_s
                                 << u"CSV sharePositionOrigin size: 1.0x1.0"_s << QRectF(0, 0, 1, 0.5);
    QTest::newRow("negative width") << QSizeF(-1, 800) << u"CSV size invalid (-1.0x800.0), using fallback 1x1"_s
                                    << u"CSV sharePositionOrigin size: 1.0x1.0"_s << QRectF(0, 0, 1, 0.5);
}

void TestSharing::anchorAndSizeLines()
{
    QFETCH(QSizeF, windowSize);
    QFETCH(QString, invalidLine);
    QFETCH(QString, sizeLine);
    QFETCH(QRectF, anchor);

    ConsoleCapture console;
    RecordingShareSheet sheet;
    sheet.size = windowSize;
    exportAndWait(u"a.csv"_s, u"a"_s, sheet);

    QCOMPARE(console.linesContaining(u"CSV size invalid"_s),
             invalidLine.isEmpty() ? QStringList() : QStringList{perfilLine(invalidLine)});
    QCOMPARE(console.linesContaining(u"sharePositionOrigin"_s), QStringList{perfilLine(sizeLine)});
    QCOMPARE(sheet.calls.size(), 1);
    QCOMPARE(sheet.calls[0].anchor, anchor);
    QCOMPARE(ordalis::mtShareAnchor(windowSize), anchor);
}

void TestSharing::shareFailureIsLogged()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    sheet.answerLater = true;
    bool finished = false;
    ordalis::mtCompartirArchivoTexto(u"a.csv"_s, u"a"_s, sheet, [&finished] { finished = true; });

    // Not finished until the sheet answers.
    QVERIFY(!finished);
    QVERIFY(console.linesContaining(u"CSV share OK"_s).isEmpty());
    QVERIFY(console.linesContaining(u"CSV share error"_s).isEmpty());
    sheet.pending(u"no app to share with"_s);

    QVERIFY(finished);
    QCOMPARE(console.lines().constLast(), perfilLine(u"CSV share error: no app to share with"_s));
    QVERIFY(console.linesContaining(u"CSV share OK"_s).isEmpty());
}

void TestSharing::loggedShareRejects_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<bool>("exact");

    QTest::newRow("empty object") << u"{}"_s << u"MTSHARE: url vacia"_s << true;
    QTest::newRow("null url") << u"{\"url\":null}"_s << u"MTSHARE: url vacia"_s << true;
    QTest::newRow("empty url") << u"{\"url\":\"\"}"_s << u"MTSHARE: url vacia"_s << true;
    QTest::newRow("unparseable url") << u"{\"url\":\"http://[::1\"}"_s << u"MTSHARE: uri invalida"_s << true;
    QTest::newRow("array") << u"[]"_s << u"MTSHARE catch error: "_s << false;
    QTest::newRow("not json") << u"https://x"_s << u"MTSHARE catch error: "_s << false;
}

void TestSharing::loggedShareRejects()
{
    QFETCH(QString, message);
    QFETCH(QString, lastLine);
    QFETCH(bool, exact);

    QStringList log;
    RecordingShareSheet sheet;
    QObject page;
    ordalis::mtShareLogged(
        message, [&log](const QString &line) { log << line; }, sheet, &page);

    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0], u"MTSHARE recibido: "_s + message);
    if (exact)
        QCOMPARE(log[1], lastLine);
    else
        QVERIFY2(log[1].startsWith(lastLine) && log[1].size() > lastLine.size(), qPrintable(log[1]));

    QTest::qWait(350);
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(log.size(), 2);
}

void TestSharing::loggedShareOpensSheetAfterDelay()
{
    const QString url = u"https://www.ordalis.app/negocio/7?mt_push=0"_s;
    QStringList log;
    RecordingShareSheet sheet;
    sheet.size = QSizeF(400, 711);
    QObject page;
    ordalis::mtShareLogged(
        u"{\"url\":\"%1\"}"_s.arg(url), [&log](const QString &line) { log << line; }, sheet, &page);

    QCOMPARE(log.value(1), u"MTSHARE: llamando shareUri con "_s + url + u" (delay 300ms)"_s);
    QVERIFY(sheet.calls.isEmpty());

    QTRY_COMPARE(sheet.calls.size(), 1);
    QVERIFY2(sheet.calls[0].atMs >= 300, qPrintable(QString::number(sheet.calls[0].atMs)));
    QCOMPARE(sheet.calls[0].uri, QUrl(url));
    QCOMPARE(sheet.calls[0].anchor, QRectF(0, 0, 400, 355.5));
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[2], u"MTSHARE: shareUri completado OK"_s);
}

void TestSharing::loggedShareReportsSheetError()
{
    QStringList log;
    RecordingShareSheet sheet;
    sheet.answer = u"sheet unavailable"_s;
    QObject page;
    ordalis::mtShareLogged(
        u"{\"url\":\"https://www.ordalis.app/\"}"_s, [&log](const QString &line) { log << line; }, sheet, &page);

    QTRY_COMPARE(sheet.calls.size(), 1);
    QCOMPARE(log.constLast(), u"MTSHARE: shareUri ERROR: sheet unavailable"_s);
    QVERIFY(log.filter(u"completado OK"_s).isEmpty());
}

void TestSharing::quietShareLogsOnlyParseErrors()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    QObject page;
    ordalis::mtShareQuiet(u"{}"_s, sheet, &page);
    ordalis::mtShareQuiet(u"{\"url\":\"http://[::1\"}"_s, sheet, &page);
    QTest::qWait(350);
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(console.lines(), QStringList());

    ordalis::mtShareQuiet(u"[]"_s, sheet, &page);
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines()[0].startsWith(perfilLine(u"MTSHARE parse error: "_s)), qPrintable(console.lines()[0]));
}

void TestSharing::quietShareOpensSheetAfterDelay()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    sheet.answer = u"sheet unavailable"_s;
    QObject page;
    ordalis::mtShareQuiet(u"{\"url\":\"https://www.ordalis.app/n/1\"}"_s, sheet, &page);

    QTRY_COMPARE(sheet.calls.size(), 1);
    QVERIFY2(sheet.calls[0].atMs >= 300, qPrintable(QString::number(sheet.calls[0].atMs)));
    QCOMPARE(sheet.calls[0].uri, QUrl(u"https://www.ordalis.app/n/1"_s));
    QCOMPARE(sheet.calls[0].anchor, QRectF(0, 0, 445, 396));
    // Even the sheet's failure goes unreported on the profile tab.
    QCOMPARE(console.lines(), QStringList());
}

void TestSharing::destroyedPageCancelsPendingShare()
{
    QStringList log;
    RecordingShareSheet sheet;
    {
        QObject page;
        ordalis::mtShareLogged(
            u"{\"url\":\"https://www.ordalis.app/a\"}"_s, [&log](const QString &line) { log << line; }, sheet, &page);
        ordalis::mtShareQuiet(u"{\"url\":\"https://www.ordalis.app/b\"}"_s, sheet, &page);
        ordalis::mtCsvMessage(u"{\"filename\":\"c.csv\"}"_s, sheet, &page);
    }
    QTest::qWait(400);
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(log.size(), 2);
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestSharing)
#include "tst_sharing.moc"
