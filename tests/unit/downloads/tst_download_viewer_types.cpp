// Which downloaded files the notice offers to open: what the file holds
// decides, and its name may not say otherwise.
#include "desktop/download_viewer_types.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// Checks which saved files may be opened in a viewer, using small samples of real formats written
// under fitting and misleading names. The helpers and constants supply the bytes; each row pairs
// them with a file name and the expected answer, and the test writes the file to disk before
// asking, because the function under test takes a path.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is encoded.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The first bytes of an OpenDocument text: a zip whose first entry,
// "mimetype", names the type.
QByteArray odtBytes()
{
    // A zip entry's header takes 30 bytes before its name: 4 of signature and 26 zeros here.
    // "mimetype" thus starts at offset 30 and the type itself at 38, where type detection looks
    // for them.
    return QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "mimetypeapplication/vnd.oasis.opendocument.text";
}

// The first bytes of an OLE compound file (old office documents, installers).
QByteArray oleBytes()
{
    // 8 bytes of signature and 504 zeros make 512, the size of a compound file's header.
    return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
}

const QByteArray kDesktopEntry = "[Desktop Entry]\nType=Application\nName=Turno\nExec=sh -c 'echo hola'\n";
const QByteArray kShellScript = "#!/bin/sh\necho hola\n";
const QByteArray kPdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n";
const QByteArray kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Turno\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
const QByteArray kJnlp =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<jnlp spec=\"1.0+\" codebase=\"http://x.example\">"
    "<application-desc main-class=\"Main\"/></jnlp>\n";
// The literal is split because a hex escape takes every hex digit after it, and the E of ELF is
// one. 7 + 57 bytes make 64, the length of a 64-bit ELF header.
const QByteArray kElf = QByteArray("\x7f"
                                   "ELF\x02\x01\x01",
                                   7)
                        + QByteArray(57, '\0');

} // namespace

class DownloadViewerTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void opensInViewer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("viewer");

        QTest::newRow("pdf") << u"recibo.pdf"_s << kPdf << true;
        // Without an ending, the content alone is enough when it is clearly a PDF.
        QTest::newRow("pdf without an ending") << u"descarga"_s << kPdf << true;
        QTest::newRow("calendar") << u"cita.ics"_s << kCalendar << true;
        QTest::newRow("plain text") << u"notas.txt"_s << QByteArray("Turno a las diez.\n") << true;
        QTest::newRow("image") << u"foto.png"_s << pngBytes() << true;
        QTest::newRow("open document") << u"informe.odt"_s << odtBytes() << true;
        // The same bytes appear three times: .doc is offered, while .msi and no ending are
        // refused, since the container alone does not tell a document from an installer.
        QTest::newRow("old office document") << u"informe.doc"_s << oleBytes() << true;
        // What runs is never offered, whatever its name.
        QTest::newRow("desktop entry without an ending") << u"turno"_s << kDesktopEntry << false;
        QTest::newRow("desktop entry named as text") << u"turno.txt"_s << kDesktopEntry << false;
        QTest::newRow("script named as a pdf") << u"recibo.pdf"_s << kShellScript << false;
        QTest::newRow("script without an ending") << u"instalar"_s << kShellScript << false;
        QTest::newRow("program without an ending") << u"visor"_s << kElf << false;
        QTest::newRow("launcher") << u"turno.jnlp"_s << kJnlp << false;
        // The reverse case: harmless content does not help when the name's ending stands for
        // something that runs.
        QTest::newRow("pdf named as a desktop entry") << u"recibo.desktop"_s << kPdf << false;
        QTest::newRow("pdf named as a script") << u"recibo.sh"_s << kPdf << false;
        QTest::newRow("installer in an office container") << u"setup.msi"_s << oleBytes() << false;
        QTest::newRow("office container without an ending") << u"informe"_s << oleBytes() << false;
        // Web pages and SVG images can carry scripts, as both samples do, so they are refused
        // although they are documents.
        QTest::newRow("web page") << u"pagina.html"_s << QByteArray("<!doctype html><script>x()</script>") << false;
        QTest::newRow("scalable image") << u"logo.svg"_s
                                        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><script/></svg>")
                                        << false;
        QTest::newRow("empty file") << u"vacio.txt"_s << QByteArray() << false;
    }

    void opensInViewer()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, viewer);
        // A new folder for each row, removed at its end, so that no file of another row is met.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered bytes; before that the check could find an empty file.
        file.close();
        // The namespace is needed: inside the class the plain name means the test function itself.
        QCOMPARE(ordalis::opensInViewer(file.fileName()), viewer);
    }

    // A path with nothing behind it is refused, although its name ends in .pdf.
    void missingFileIsNotOffered() { QVERIFY(!ordalis::opensInViewer(u"/nonexistent/recibo.pdf"_s)); }
};

QTEST_GUILESS_MAIN(DownloadViewerTypesTest)
#include "tst_download_viewer_types.moc"
