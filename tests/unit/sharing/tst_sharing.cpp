/*
 * Drives CSV export and link sharing from the message a page sends to the call on a share sheet
 * that merely records it. A CSV message is parsed, its file name checked and reduced, the text
 * written in the export folder and the path handed to the sheet with an anchor. A link message
 * reaches the sheet after a delay of 300 ms. Results are read from the recorded calls, the log
 * lines and the disk. init() points TMPDIR into a new sandbox before each test, and the paths are
 * built from that. Work started by a message finishes in the event loop, so tests wait for it.
 */
#include "base/console.h"
#include "recording_share_sheet.h"
#include "web/sharing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using ordalis::ConsoleCapture;

Q_DECLARE_METATYPE(QSizeF)

namespace {

// Expected lines are compared with their tag, so these tests also fix which log the export writes
// to.
QString perfilLine(const QString &message)
{
    return u"[MT PERFIL] "_s + message;
}

// A file that can't be opened gives a marker text, not an empty result, so it can't pass for an
// empty export.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// True if all the bytes were accepted. The QFile closes and flushes when it goes out of scope, so
// the content is on disk once this returns.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What lstat says about a path: not following a link.
struct Entry
{
    // Stays false, with the other fields at zero, when lstat fails for whatever reason.
    bool exists = false;
    // The file type bits, to compare with S_IFDIR or S_IFREG; a link shows as a link, whatever it
    // points at.
    mode_t type = 0;
    mode_t mode = 0; // permission bits, with set-id and sticky
    uid_t owner = 0;

    // Lets a test compare the state before and after in one step. It covers type, mode and owner,
    // not the content.
    bool operator==(const Entry &) const = default;
};

Entry entryAt(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Splits st_mode in two: a private folder with 040700 gives type 040000 and mode 0700.
    return {true, mode_t(info.st_mode & S_IFMT), mode_t(info.st_mode & 07777), info.st_uid};
}

// Makes failure messages readable: the mode 0700 prints as "0700", not as the decimal 448.
QString octal(mode_t mode)
{
    return u"0"_s + QString::number(mode, 8);
}

// A folder with exactly that mode, whatever the umask.
bool makeFolder(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // mkdir takes the umask off the mode, so 0777 under umask 022 would end up as 0755; chmod then
    // sets the exact bits. An existing folder makes mkdir fail and the result false.
    return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0;
}

// Runs an export and waits until it reports back.
void exportAndWait(const QString &fileName, const QString &content, RecordingShareSheet &sheet)
{
    // The callback runs for refused and failed exports too, so finished says nothing about
    // success; callers check the sheet, the log or the disk for that.
    bool finished = false;
    ordalis::mtCompartirArchivoTexto(fileName, content, sheet, [&finished] { finished = true; });
    QTRY_VERIFY(finished);
}

} // namespace

// Every test gets its own temporary folder (TMPDIR) inside a sandbox folder,
// so a name that escapes the temporary folder would still land where the
// test can see it. Exports go to a folder of their own in it, private to the
// user. The umask is the common 022, under which a file or folder made
// without care would be readable by everyone.
class TestSharing : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row, not just each function, so no row
    // sees the files of another.
    void init();
    void cleanup();

    void csvFileNameStaysInExportFolder_data();
    void csvFileNameStaysInExportFolder();
    void csvExportLogsEachStep();
    void accentedContentIsWrittenAsUtf8();
    void largeCsvMessageIsExported();
    void emptyCsvMessageSharesEmptyArchivoCsv();
    void invalidCsvMessageWritesNothing_data();
    void invalidCsvMessageWritesNothing();
    void exportRefusesControlCharactersInName_data();
    void exportRefusesControlCharactersInName();
    void existingFileIsReplaced();
    void plantedSymlinkIsNotFollowed();
    void unwritableTempFolderLogsShareError();
    void exportIsPrivateToTheUser_data();
    void exportIsPrivateToTheUser();
    void hostileExportFolderIsRefused_data();
    void hostileExportFolderIsRefused();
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
    // canonicalPath() resolves links in the path and is empty for a folder that does not exist, so
    // it relies on the folders made in init().
    QString tempFolder() const { return QDir(m_sandbox->path() + u"/tmp"_s).canonicalPath(); }
    // The name carries the effective user id, for example ordalis-1000, so users who share a
    // temporary folder get separate export folders.
    static QString exportFolderName() { return u"ordalis-"_s + QString::number(::geteuid()); }
    QString exportFolder() const { return tempFolder() + u"/"_s + exportFolderName(); }
    // Every file and link in the sandbox, by its path inside it.
    QStringList filesInSandbox() const;

    // Owns the folder on disk: destroying the object deletes it with its content.
    std::unique_ptr<QTemporaryDir> m_sandbox;
    QByteArray m_savedTmpDir;
    mode_t m_savedUmask = 0;
};

QStringList TestSharing::filesInSandbox() const
{
    QStringList found;
    const QDir sandbox(m_sandbox->path());
    // System is needed to list links that point nowhere, and Hidden to list dot files. Without
    // them a stray file could go unnoticed.
    QDirIterator it(sandbox.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << sandbox.relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted before it is compared.
    found.sort();
    return found;
}

void TestSharing::init()
{
    m_savedTmpDir = qgetenv("TMPDIR");
    // umask() returns the old value while it sets the new one, so saving and changing are one
    // step.
    m_savedUmask = ::umask(022);
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
    // Creates both levels at once. "inner" is there for the file name "inner/..", which needs an
    // existing folder to climb out of.
    QVERIFY(QDir(m_sandbox->path()).mkpath(u"tmp/inner"_s));
    qputenv("TMPDIR", (m_sandbox->path() + u"/tmp"_s).toUtf8());
    // Makes sure that Qt takes the temporary folder from TMPDIR; otherwise the tests would write
    // into the real one.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::TempLocation), tempFolder());
}

void TestSharing::cleanup()
{
    qputenv("TMPDIR", m_savedTmpDir);
    ::umask(m_savedUmask);
    // Deletes the exports of the test along with the sandbox.
    m_sandbox.reset();
}

void TestSharing::csvFileNameStaysInExportFolder_data()
{
    QTest::addColumn<QString>("fileName");
    // The bare name expected both from mtCsvNombreArchivo and on disk.
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"a.csv"_s << u"a.csv"_s;
    QTest::newRow("folders") << u"dir/sub/b.csv"_s << u"b.csv"_s;
    // The part after the last slash is kept: "../../etc/x.csv" becomes "x.csv".
    QTest::newRow("climbing out") << u"../../etc/x.csv"_s << u"x.csv"_s;
    // This and the next four rows leave "", "." or ".." after the last slash, none of which can
    // name a file, so the fallback name is used.
    QTest::newRow("empty") << QString() << u"archivo.csv"_s;
    QTest::newRow("dot") << u"."_s << u"archivo.csv"_s;
    QTest::newRow("dot dot") << u".."_s << u"archivo.csv"_s;
    QTest::newRow("trailing slash") << u"dir/"_s << u"archivo.csv"_s;
    QTest::newRow("ends in dot dot") << u"inner/.."_s << u"archivo.csv"_s;
    QTest::newRow("absolute") << u"/etc/passwd"_s << u"passwd"_s;
    // An ordinary character on Linux, where it cannot leave the folder.
    QTest::newRow("backslash") << u"..\\y.csv"_s << u"..\\y.csv"_s;
    QTest::newRow("accents, dash and emoji")
        << u"informes/Turnos año 2025 – café ☕.csv"_s << u"Turnos año 2025 – café ☕.csv"_s;
    // U+00A0 comes right after the last refused C1 character, U+009F, and has to pass unchanged.
    QTest::newRow("no-break space") << u"a\u00a0b.csv"_s << u"a\u00a0b.csv"_s;
}

void TestSharing::csvFileNameStaysInExportFolder()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);

    // The name rule is checked on its own first, then through a whole export, so a failure shows
    // which of the two is wrong.
    QCOMPARE(ordalis::mtCsvNombreArchivo(fileName), expected);

    RecordingShareSheet sheet;
    exportAndWait(fileName, u"x;y"_s, sheet);

    const QString path = exportFolder() + u"/"_s + expected;
    QCOMPARE(readAll(path), QByteArray("x;y"));
    QCOMPARE(QFileInfo(path).absolutePath(), exportFolder());
    QCOMPARE(sheet.calls.size(), 1);
    // The sheet gets one absolute path, the same one that was written.
    QCOMPARE(sheet.calls[0].files, QStringList{path});

    // Nothing was written anywhere else in the sandbox.
    QStringList written;
    // The export folder lies two levels down, so "../x" would land in tmp and "../../x" here at
    // the top of the sandbox. The lists below check each level, and the last one the whole tree.
    const QDir sandbox(m_sandbox->path());
    const auto files = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo &entry : sandbox.entryInfoList(files))
        written << entry.fileName();
    QCOMPARE(written, QStringList());
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{expected});
    QCOMPARE(QDir(tempFolder() + u"/inner"_s).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(filesInSandbox(), QStringList{u"tmp/"_s + exportFolderName() + u"/"_s + expected});
}

void TestSharing::csvExportLogsEachStep()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    // The name has a folder in front on purpose: the start line logs it as received, the written
    // line shows the reduced one.
    exportAndWait(u"exports/turnos.csv"_s, u"a,b"_s, sheet);

    const QString path = exportFolder() + u"/turnos.csv"_s;
    // The lines come in the order of the steps, so the list also fixes that order. length=3 is the
    // size of "a,b".
    QCOMPARE(console.lines(), (QStringList{
                                  perfilLine(u"CSV start: filename=exports/turnos.csv length=3"_s),
                                  perfilLine(u"CSV tempDir: "_s + exportFolder()),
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

    // 4 units for "Año;", 5 for "Café" and its line break, 3 for "5€;", 2 for the emoji and 1 for
    // the last break make 15.
    QCOMPARE(console.linesContaining(u"CSV start"_s),
             QStringList{perfilLine(u"CSV start: filename=acentos.csv length=15"_s)});
    // The same text takes 21 bytes in UTF-8: ten ASCII characters, two each for ñ and é, three for
    // € and four for the emoji. The logged length is therefore not the file size.
    QCOMPARE(readAll(exportFolder() + u"/acentos.csv"_s),
             QByteArray("A\xC3\xB1o;Caf\xC3\xA9\n5\xE2\x82\xAC;\xF0\x9F\x98\x80\n"));
}

// An export far beyond the other channels' limit (channelMessageLimit) goes
// through whole.
void TestSharing::largeCsvMessageIsExported()
{
    const QByteArray row = "2025-03-01;09:15;Ana Pérez;Corte y peinado;25,00\n"; // 49 characters
    const QByteArray content = row.repeated(100'000);                            // 4.9 M characters
    // JSON allows no raw line break inside a string, so each one is sent as a backslash and an
    // "n". The content is 5.0 M characters in the message and 4.9 M again once parsed, which is
    // the length logged below.
    const QString message = u"{\"filename\":\"turnos.csv\",\"content\":\""_s
                            + QString::fromUtf8(content).replace(u"\n"_s, u"\\n"_s) + u"\"}"_s;

    ConsoleCapture console;
    RecordingShareSheet sheet;
    // Stands for the page that sent the message; the export is tied to its lifetime.
    QObject page;
    ordalis::mtCsvMessage(message, sheet, &page);

    // The export does not happen inside mtCsvMessage, so the call on the sheet has to be waited
    // for.
    QTRY_COMPARE(sheet.calls.size(), 1);
    QCOMPARE(console.linesContaining(u"CSV start"_s),
             QStringList{perfilLine(u"CSV start: filename=turnos.csv length=4900000"_s)});
    QCOMPARE(readAll(exportFolder() + u"/turnos.csv"_s), content);
}

void TestSharing::emptyCsvMessageSharesEmptyArchivoCsv()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    QObject page;
    // Both keys are missing, which is not an error: the name falls back to archivo.csv and the
    // content to empty text.
    ordalis::mtCsvMessage(u"{}"_s, sheet, &page);

    // This line is there as soon as mtCsvMessage returns, before the export; len counts the
    // message, here the two braces.
    QCOMPARE(console.lines().value(0), perfilLine(u"MTCSV mensaje recibido (len=2)"_s));
    QTRY_COMPARE(sheet.calls.size(), 1);
    const QString path = exportFolder() + u"/archivo.csv"_s;
    QCOMPARE(sheet.calls[0].files, QStringList{path});
    QVERIFY(QFileInfo(path).isFile());
    // An empty export still makes a file, since the sheet needs something to share.
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(console.lines().constLast(), perfilLine(u"CSV share OK"_s));
}

void TestSharing::invalidCsvMessageWritesNothing_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error"); // empty: any error text

    // Values of the wrong type are refused, not converted: 5 does not become the name "5".
    QTest::newRow("number filename") << u"{\"filename\":5,\"content\":\"a\"}"_s << QString();
    QTest::newRow("object content") << u"{\"filename\":\"a.csv\",\"content\":{}}"_s << QString();
    QTest::newRow("array") << u"[\"a.csv\"]"_s << QString();
    QTest::newRow("not json") << u"a.csv"_s << QString();

    // Control characters in the name: a line break would forge log lines
    // ("CSV file written: /etc/passwd"), a NUL cut the name short on disk.
    const auto named = [](const QString &jsonName) {
        // Puts the name into the JSON text as it stands. The rows pass raw strings, so an escape
        // such as \n is decoded by the JSON parser and the check sees the real character.
        return u"{\"filename\":\""_s + jsonName + u"\",\"content\":\"x\"}"_s;
    };
    // The code has four hexadecimal digits in upper case: a tab is U+0009.
    const auto refused = [](const QString &code) { return u"\"filename\" contains the control character U+"_s + code; };
    QTest::newRow("line feed") << named(uR"(a.csv\nCSV file written: /etc/passwd)"_s) << refused(u"000A"_s);
    QTest::newRow("carriage return") << named(uR"(a\r.csv)"_s) << refused(u"000D"_s);
    QTest::newRow("NUL") << named(uR"(a.csv\u0000.sh)"_s) << refused(u"0000"_s);
    QTest::newRow("tab") << named(uR"(a\tb.csv)"_s) << refused(u"0009"_s);
    QTest::newRow("terminal escape") << named(uR"(\u001b[2Ja.csv)"_s) << refused(u"001B"_s);
    // This row and the three after it test the edges of the refused ranges: U+001F ends the first
    // block, U+007F is DEL, and U+009F ends the C1 block.
    QTest::newRow("unit separator") << named(uR"(a\u001f.csv)"_s) << refused(u"001F"_s);
    QTest::newRow("DEL") << named(uR"(a\u007f.csv)"_s) << refused(u"007F"_s);
    QTest::newRow("C1 next line") << named(uR"(a\u0085.csv)"_s) << refused(u"0085"_s);
    QTest::newRow("C1 last") << named(uR"(a\u009f.csv)"_s) << refused(u"009F"_s);
    // U+2028 and U+2029 are separators in Unicode, not control characters, but they break lines
    // too and are refused with the same message.
    QTest::newRow("line separator") << named(uR"(a\u2028.csv)"_s) << refused(u"2028"_s);
    QTest::newRow("paragraph separator") << named(uR"(a\u2029.csv)"_s) << refused(u"2029"_s);
    // The check covers the whole name before folders are cut off; the reduced name "a.csv" alone
    // would have passed.
    QTest::newRow("in a folder left out of the name") << named(uR"(dir\n/a.csv)"_s) << refused(u"000A"_s);
}

void TestSharing::invalidCsvMessageWritesNothing()
{
    QFETCH(QString, message);
    QFETCH(QString, error);

    ConsoleCapture console;
    RecordingShareSheet sheet;
    QObject page;
    ordalis::mtCsvMessage(message, sheet, &page);
    // There is no event to wait for when nothing should happen, so this gives a wrongly started
    // export time to show itself.
    QTest::qWait(50);

    // Two lines mean that the export was not started: "CSV start" would be a third.
    QCOMPARE(console.lines().size(), 2);
    QCOMPARE(console.lines()[0], perfilLine(u"MTCSV mensaje recibido (len=%1)"_s.arg(message.size())));
    // The wording for malformed JSON is left open; the name check has a fixed text that is
    // compared in full.
    if (error.isEmpty())
        QVERIFY2(console.lines()[1].startsWith(perfilLine(u"MTCSV parse error: "_s)), qPrintable(console.lines()[1]));
    else
        QCOMPARE(console.lines()[1], perfilLine(u"MTCSV parse error: "_s + error));
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(filesInSandbox(), QStringList());
}

void TestSharing::exportRefusesControlCharactersInName_data()
{
    QTest::addColumn<QString>("fileName");
    // The start line shows control characters as visible escapes, so a line break in the name
    // can't split it into two log lines.
    QTest::addColumn<QString>("logged"); // the name as the log shows it
    QTest::addColumn<QString>("code");

    QTest::newRow("line feed") << u"a.csv\nCSV file written: /etc/passwd"_s
                               << uR"(a.csv\nCSV file written: /etc/passwd)"_s << u"000A"_s;
    QTest::newRow("NUL") << u"a.csv"_s + QChar(0) + u".sh"_s << uR"(a.csv\x00.sh)"_s << u"0000"_s;
}

// Callers other than the channel get the same rule, as a failed export.
void TestSharing::exportRefusesControlCharactersInName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, logged);
    QFETCH(QString, code);

    ConsoleCapture console;
    RecordingShareSheet sheet;
    // The callback still runs on a refusal; exportAndWait would time out otherwise.
    exportAndWait(fileName, u"x"_s, sheet);

    // No "CSV tempDir" line appears between the two: the name is refused before the export folder
    // comes into play.
    QCOMPARE(console.lines(), (QStringList{
                                  perfilLine(u"CSV start: filename="_s + logged + u" length=1"_s),
                                  perfilLine(u"CSV share error: file name contains the control character U+"_s + code),
                              }));
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(filesInSandbox(), QStringList());
}

void TestSharing::existingFileIsReplaced()
{
    // The folder has to be private, or the export would refuse it before it reached the file.
    QVERIFY(makeFolder(exportFolder(), 0700));
    const QString path = exportFolder() + u"/r.csv"_s;
    // Longer than the new content, so writing over it without cutting the rest would leave a tail
    // behind "new".
    QVERIFY(writeBytes(path, "an older and much longer export\n"));

    RecordingShareSheet sheet;
    exportAndWait(u"r.csv"_s, u"new"_s, sheet);

    QCOMPARE(readAll(path), QByteArray("new"));
    QCOMPARE(sheet.calls.size(), 1);
}

void TestSharing::plantedSymlinkIsNotFollowed()
{
    // A link under the export's name, however it got into the folder, must
    // not make the export overwrite the file it points at.
    const QString victim = m_sandbox->path() + u"/victim.txt"_s;
    QVERIFY(writeBytes(victim, "keep me"));
    QVERIFY(makeFolder(exportFolder(), 0700));
    // The first argument is the target, the second the link; the link bears the very name that the
    // export is going to use.
    QVERIFY(QFile::link(victim, exportFolder() + u"/archivo.csv"_s));

    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"archivo.csv"_s, u"overwritten"_s, sheet);

    QCOMPARE(readAll(victim), QByteArray("keep me"));
    QVERIFY(sheet.calls.isEmpty());
    // The export fails instead of replacing the link or choosing another name.
    QCOMPARE(console.linesContaining(u"CSV share error: "_s).size(), 1);
    QVERIFY(console.linesContaining(u"CSV file written"_s).isEmpty());
}

void TestSharing::unwritableTempFolderLogsShareError()
{
    // The temporary folder setting names a plain file: nothing can go in it.
    const QString notAFolder = m_sandbox->path() + u"/plain"_s;
    QVERIFY(writeBytes(notAFolder, "x"));
    // Overrides what init() has set for this test alone; cleanup() restores the original value.
    qputenv("TMPDIR", notAFolder.toUtf8());

    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"a.csv"_s, u"a"_s, sheet);

    QVERIFY(sheet.calls.isEmpty());
    // The error is the third line, so the export gets past its first steps before it fails. The
    // error's own wording is left open.
    QCOMPARE(console.lines().size(), 3);
    QVERIFY2(console.lines()[2].startsWith(perfilLine(u"CSV share error: "_s)), qPrintable(console.lines()[2]));
}

void TestSharing::exportIsPrivateToTheUser_data()
{
    QTest::addColumn<bool>("folderBefore");
    // Empty means that no file stands there before the export.
    QTest::addColumn<QByteArray>("fileBefore");

    QTest::newRow("folder made for the export") << false << QByteArray();
    QTest::newRow("folder from an earlier export") << true << QByteArray();
    QTest::newRow("replaces a file readable by all") << true << QByteArray("an older export\n");
}

void TestSharing::exportIsPrivateToTheUser()
{
    QFETCH(bool, folderBefore);
    QFETCH(QByteArray, fileBefore);

    const QString path = exportFolder() + u"/turnos.csv"_s;
    if (folderBefore)
        QVERIFY(makeFolder(exportFolder(), 0700));
    if (!fileBefore.isEmpty()) {
        QVERIFY(writeBytes(path, fileBefore));
        // Confirms the starting point: under umask 022 a new file gets 0644. The 0600 expected
        // below thus can't be left over from the old file.
        QCOMPARE(octal(entryAt(path).mode), u"0644"_s);
    }

    RecordingShareSheet sheet;
    exportAndWait(u"turnos.csv"_s, u"a;b"_s, sheet);

    QCOMPARE(sheet.calls.size(), 1);
    QCOMPARE(sheet.calls[0].files, QStringList{path});
    QCOMPARE(readAll(path), QByteArray("a;b"));

    // Read with lstat, so a link in place of the folder would show as a link and fail the type
    // check.
    const Entry folder = entryAt(exportFolder());
    QCOMPARE(folder.type, mode_t(S_IFDIR));
    QCOMPARE(folder.owner, ::geteuid());
    // A plain mkdir with 0777 under umask 022 would give 0755, so 0700 has to be asked for
    // explicitly.
    QCOMPARE(octal(folder.mode), u"0700"_s);
    const Entry file = entryAt(path);
    QCOMPARE(file.type, mode_t(S_IFREG));
    QCOMPARE(file.owner, ::geteuid());
    // The same in all three rows, whether the file is new or replaces one with 0644.
    QCOMPARE(octal(file.mode), u"0600"_s);
    // No temporary file of the write is left next to it.
    QCOMPARE(QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"turnos.csv"_s});
}

void TestSharing::hostileExportFolderIsRefused_data()
{
    // Either a phrase that the test maps to its own preparation, or an octal mode for a plain
    // folder.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");

    // The target is private and belongs to the user, so the refusal rests on the link itself, not
    // on where it leads.
    QTest::newRow("link to a private folder") << u"link to folder"_s << u"is a symbolic link"_s;
    QTest::newRow("link to nowhere") << u"dangling link"_s << u"is a symbolic link"_s;
    QTest::newRow("plain file") << u"file"_s << u"is not a directory"_s;
    // Reading alone is enough for a refusal; the folder need not be writable by others.
    QTest::newRow("readable by others") << u"0755"_s << u"has mode 0755, not 0700"_s;
    QTest::newRow("writable by everyone") << u"0777"_s << u"has mode 0777, not 0700"_s;
    QTest::newRow("owned by someone else") << u"other owner"_s << u"is owned by user 65534"_s;
}

// Whatever already stands under the export folder's name and is not a
// folder of this user's own, private to it, is left alone: nothing is
// written, through it or in it.
void TestSharing::hostileExportFolderIsRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);

    // Lies outside the temporary folder, so a file written through the link would appear at a
    // different place.
    const QString elsewhere = m_sandbox->path() + u"/elsewhere"_s;
    if (setup == "link to folder"_L1) {
        QVERIFY(makeFolder(elsewhere, 0700));
        QVERIFY(QFile::link(elsewhere, exportFolder()));
    } else if (setup == "dangling link"_L1) {
        // The target is not created here. An export that followed the link and made the missing
        // folder would show up in the last check.
        QVERIFY(QFile::link(elsewhere, exportFolder()));
    } else if (setup == "file"_L1) {
        QVERIFY(writeBytes(exportFolder(), "x"));
    } else if (setup == "other owner"_L1) {
        // Changing a folder's owner needs root, so the row is skipped for other users.
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QVERIFY(makeFolder(exportFolder(), 0700));
        QCOMPARE(::chown(QFile::encodeName(exportFolder()).constData(), 65534, 65534), 0);
    } else {
        // What is left are the octal rows: "0755" read in base 8 gives the mode bits for
        // makeFolder.
        QVERIFY(makeFolder(exportFolder(), mode_t(setup.toUInt(nullptr, 8))));
    }
    const Entry before = entryAt(exportFolder());
    // Two missing entries would compare equal at the end, so the preparation has to be proved
    // first.
    QVERIFY(before.exists);
    const QStringList filesBefore = filesInSandbox();

    ConsoleCapture console;
    RecordingShareSheet sheet;
    exportAndWait(u"a.csv"_s, u"a"_s, sheet);

    QVERIFY(sheet.calls.isEmpty());
    // The folder's path is logged before the folder is checked, so the refusal comes after the
    // "CSV tempDir" line.
    QCOMPARE(console.lines(),
             (QStringList{
                 perfilLine(u"CSV start: filename=a.csv length=1"_s),
                 perfilLine(u"CSV tempDir: "_s + exportFolder()),
                 perfilLine(u"CSV share error: refusing the export folder "_s + exportFolder() + u": it "_s + reason),
             }));
    // Left as it was, and nothing written anywhere.
    QCOMPARE(entryAt(exportFolder()), before);
    // Compared with the list from before, not with an empty one, because some setups leave a file
    // or a link of their own.
    QCOMPARE(filesInSandbox(), filesBefore);
    QVERIFY(!QFileInfo::exists(elsewhere + u"/a.csv"_s));
}

void TestSharing::anchorAndSizeLines_data()
{
    QTest::addColumn<QSizeF>("windowSize");
    // Empty if the size is valid and no such line may appear.
    QTest::addColumn<QString>("invalidLine");
    QTest::addColumn<QString>("sizeLine");
    QTest::addColumn<QRectF>("anchor");

    // The anchor is the top half of the window over its full width: 792 / 2 = 396. Whole numbers
    // are logged with one decimal, as 445.0.
    QTest::newRow("whole") << QSizeF(445, 792) << QString() << u"CSV sharePositionOrigin size: 445.0x792.0"_s
                           << QRectF(0, 0, 445, 396);
    QTest::newRow("fractional") << QSizeF(392.5, 697.25) << QString() << u"CSV sharePositionOrigin size: 392.5x697.25"_s
                                << QRectF(0, 0, 392.5, 348.625);
    // The fallback size 1x1 is halved like any other, which gives a height of 0.5.
    QTest::newRow("zero") << QSizeF(0, 0) << u"CSV size invalid (0.0x0.0), using fallback 1x1"_s
                          << u"CSV sharePositionOrigin size: 1.0x1.0"_s << QRectF(0, 0, 1, 0.5);
    // One bad side discards both: the width of 392.5 is not kept.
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
    // Set before the export starts, since the anchor is worked out from it on the way to the
    // sheet.
    sheet.size = windowSize;
    exportAndWait(u"a.csv"_s, u"a"_s, sheet);

    QCOMPARE(console.linesContaining(u"CSV size invalid"_s),
             invalidLine.isEmpty() ? QStringList() : QStringList{perfilLine(invalidLine)});
    QCOMPARE(console.linesContaining(u"sharePositionOrigin"_s), QStringList{perfilLine(sizeLine)});
    QCOMPARE(sheet.calls.size(), 1);
    QCOMPARE(sheet.calls[0].anchor, anchor);
    // Called with the raw window size, so the fallback to 1x1 has to be part of mtShareAnchor
    // itself.
    QCOMPARE(ordalis::mtShareAnchor(windowSize), anchor);
}

void TestSharing::shareFailureIsLogged()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    // The sheet now keeps its callback in pending instead of answering by itself.
    sheet.answerLater = true;
    bool finished = false;
    // Called directly, because exportAndWait would wait for an answer that the test has yet to
    // give.
    ordalis::mtCompartirArchivoTexto(u"a.csv"_s, u"a"_s, sheet, [&finished] { finished = true; });

    // Not finished until the sheet answers.
    QVERIFY(!finished);
    QVERIFY(console.linesContaining(u"CSV share OK"_s).isEmpty());
    QVERIFY(console.linesContaining(u"CSV share error"_s).isEmpty());
    // A text as answer means failure. The export reports back within this call, so the checks
    // below need no waiting.
    sheet.pending(u"no app to share with"_s);

    QVERIFY(finished);
    QCOMPARE(console.lines().constLast(), perfilLine(u"CSV share error: no app to share with"_s));
    QVERIFY(console.linesContaining(u"CSV share OK"_s).isEmpty());
}

void TestSharing::loggedShareRejects_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lastLine");
    // True compares the whole last line. False compares its start and asks for some error text
    // after it, since that text comes from the parser.
    QTest::addColumn<bool>("exact");

    QTest::newRow("empty object") << u"{}"_s << u"MTSHARE: url vacia"_s << true;
    // null and a missing key are treated like an empty url, not like a value of the wrong type.
    QTest::newRow("null url") << u"{\"url\":null}"_s << u"MTSHARE: url vacia"_s << true;
    QTest::newRow("empty url") << u"{\"url\":\"\"}"_s << u"MTSHARE: url vacia"_s << true;
    // The bracket of the IPv6 address is not closed, so QUrl finds the address invalid.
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
    // The message is logged as received, before it is parsed, so even text that is not JSON
    // appears in full.
    QCOMPARE(log[0], u"MTSHARE recibido: "_s + message);
    if (exact)
        QCOMPARE(log[1], lastLine);
    else
        QVERIFY2(log[1].startsWith(lastLine) && log[1].size() > lastLine.size(), qPrintable(log[1]));

    // Longer than the 300 ms delay, so a share wrongly scheduled would have reached the sheet by
    // now.
    QTest::qWait(350);
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(log.size(), 2);
}

void TestSharing::loggedShareOpensSheetAfterDelay()
{
    // The query has to survive: the sheet must get the address exactly as the page sent it.
    const QString url = u"https://www.ordalis.app/negocio/7?mt_push=0"_s;
    QStringList log;
    RecordingShareSheet sheet;
    sheet.size = QSizeF(400, 711);
    QObject page;
    ordalis::mtShareLogged(
        u"{\"url\":\"%1\"}"_s.arg(url), [&log](const QString &line) { log << line; }, sheet, &page);

    // Logged at once with the delay still ahead, which is why the sheet has no call yet on the
    // next line.
    QCOMPARE(log.value(1), u"MTSHARE: llamando shareUri con "_s + url + u" (delay 300ms)"_s);
    QVERIFY(sheet.calls.isEmpty());

    QTRY_COMPARE(sheet.calls.size(), 1);
    QVERIFY2(sheet.calls[0].atMs >= 300, qPrintable(QString::number(sheet.calls[0].atMs)));
    QCOMPARE(sheet.calls[0].uri, QUrl(url));
    // Half of the height 711 is 355.5; the same anchor rule as for CSV files.
    QCOMPARE(sheet.calls[0].anchor, QRectF(0, 0, 400, 355.5));
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[2], u"MTSHARE: shareUri completado OK"_s);
}

void TestSharing::loggedShareReportsSheetError()
{
    QStringList log;
    RecordingShareSheet sheet;
    // A text set as answer makes the sheet report that error instead of success.
    sheet.answer = u"sheet unavailable"_s;
    QObject page;
    ordalis::mtShareLogged(
        u"{\"url\":\"https://www.ordalis.app/\"}"_s, [&log](const QString &line) { log << line; }, sheet, &page);

    QTRY_COMPARE(sheet.calls.size(), 1);
    // The failure takes the place of the success line, so a share ends with one of the two.
    QCOMPARE(log.constLast(), u"MTSHARE: shareUri ERROR: sheet unavailable"_s);
    QVERIFY(log.filter(u"completado OK"_s).isEmpty());
}

void TestSharing::quietShareLogsOnlyParseErrors()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    QObject page;
    // An empty url and, in the next call, an invalid one are dropped without a word, where
    // mtShareLogged writes a line for each.
    ordalis::mtShareQuiet(u"{}"_s, sheet, &page);
    ordalis::mtShareQuiet(u"{\"url\":\"http://[::1\"}"_s, sheet, &page);
    // Covers the 300 ms delay for both calls, so neither a late share nor a late log line is
    // missed.
    QTest::qWait(350);
    QVERIFY(sheet.calls.isEmpty());
    QCOMPARE(console.lines(), QStringList());

    ordalis::mtShareQuiet(u"[]"_s, sheet, &page);
    // A message of the wrong shape is logged straight away, so no wait is needed here.
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines()[0].startsWith(perfilLine(u"MTSHARE parse error: "_s)), qPrintable(console.lines()[0]));
}

void TestSharing::quietShareOpensSheetAfterDelay()
{
    ConsoleCapture console;
    RecordingShareSheet sheet;
    // The sheet fails on purpose, to show that the quiet variant drops even this error.
    sheet.answer = u"sheet unavailable"_s;
    QObject page;
    ordalis::mtShareQuiet(u"{\"url\":\"https://www.ordalis.app/n/1\"}"_s, sheet, &page);

    QTRY_COMPARE(sheet.calls.size(), 1);
    QVERIFY2(sheet.calls[0].atMs >= 300, qPrintable(QString::number(sheet.calls[0].atMs)));
    QCOMPARE(sheet.calls[0].uri, QUrl(u"https://www.ordalis.app/n/1"_s));
    // The sheet's default size of 445 by 792 gives an anchor height of 396.
    QCOMPARE(sheet.calls[0].anchor, QRectF(0, 0, 445, 396));
    // Even the sheet's failure goes unreported on the profile tab.
    QCOMPARE(console.lines(), QStringList());
}

void TestSharing::destroyedPageCancelsPendingShare()
{
    QStringList log;
    RecordingShareSheet sheet;
    {
        // The page lives only in this block and is destroyed before the event loop runs again. The
        // log and the sheet are declared outside, because the scheduled work refers to them.
        QObject page;
        ordalis::mtShareLogged(
            u"{\"url\":\"https://www.ordalis.app/a\"}"_s, [&log](const QString &line) { log << line; }, sheet, &page);
        ordalis::mtShareQuiet(u"{\"url\":\"https://www.ordalis.app/b\"}"_s, sheet, &page);
        // The export is tied to the page like the two shares: with the page gone, not even the
        // file is written.
        ordalis::mtCsvMessage(u"{\"filename\":\"c.csv\"}"_s, sheet, &page);
    }
    QTest::qWait(400);
    QVERIFY(sheet.calls.isEmpty());
    // The two lines written before the page went away; a share carried out after all would add a
    // third.
    QCOMPARE(log.size(), 2);
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(filesInSandbox(), QStringList());
}

// The tests need an event loop for timers and waiting but no windows, so this main() creates a
// QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(TestSharing)
#include "tst_sharing.moc"
