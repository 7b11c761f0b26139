#include "desktop/download_names.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class TestDownloadNames : public QObject
{
    Q_OBJECT

private slots:
    void safeName_data();
    void safeName();
    void longNamesKeepTheirEnding_data();
    void longNamesKeepTheirEnding();
    void uniqueName_data();
    void uniqueName();
    void uniqueNameGivesUp();
    void partialFilesTakeTheName_data();
    void partialFilesTakeTheName();
    void launchable_data();
    void launchable();
};

void TestDownloadNames::safeName_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"recibo.pdf"_s << u"recibo.pdf"_s;
    QTest::newRow("accents and spaces kept")
        << u"Cita con Peluquería Ñandú.ics"_s << u"Cita con Peluquería Ñandú.ics"_s;
    QTest::newRow("parent folders") << u"../../.bashrc"_s << u"bashrc"_s;
    QTest::newRow("hostile calendar name") << u"../../.bashrc\r\n.ics"_s << u"bashrc.ics"_s;
    QTest::newRow("absolute path") << u"/etc/passwd"_s << u"passwd"_s;
    QTest::newRow("backslash path") << u"C:\\Users\\x\\recibo.pdf"_s << u"recibo.pdf"_s;
    QTest::newRow("only a folder") << u"descargas/"_s << u"descarga"_s;
    QTest::newRow("dot dot") << u".."_s << u"descarga"_s;
    QTest::newRow("hidden file") << u".profile"_s << u"profile"_s;
    QTest::newRow("control characters") << u"re\x01"
                                           "ci\x7f"
                                           "bo\t.pdf"_s
                                        << u"recibo.pdf"_s;
    QTest::newRow("nul") << QString(u"recibo\0.pdf"_s) << u"recibo.pdf"_s;
    QTest::newRow("right-to-left override") << u"factura\u202Efdp.exe"_s << u"facturafdp.exe"_s;
    QTest::newRow("zero-width space") << u"re\u200Bcibo.pdf"_s << u"recibo.pdf"_s;
    QTest::newRow("line separator") << u"a\u2028b.txt"_s << u"ab.txt"_s;
    QTest::newRow("characters other systems forbid") << u"a<b>c:d\"e|f?g*.pdf"_s << u"abcdefg.pdf"_s;
    QTest::newRow("trailing dots and spaces") << u"recibo.pdf. . "_s << u"recibo.pdf"_s;
    QTest::newRow("runs of spaces") << u"  mi    recibo .pdf"_s << u"mi recibo .pdf"_s;
    QTest::newRow("no-break space") << u"mi\u00A0recibo.pdf"_s << u"mi recibo.pdf"_s;
    QTest::newRow("emoji kept") << u"cita 📅.ics"_s << u"cita 📅.ics"_s;
    QTest::newRow("lone surrogate dropped") << (u"cita"_s + QChar(0xD83D) + u".ics"_s) << u"cita.ics"_s;
    QTest::newRow("empty") << QString() << u"descarga"_s;
    QTest::newRow("only control characters") << u"\r\n\t"_s << u"descarga"_s;
    QTest::newRow("only dots") << u"...."_s << u"descarga"_s;
}

void TestDownloadNames::safeName()
{
    QFETCH(QString, suggested);
    QFETCH(QString, expected);
    QCOMPARE(safeDownloadName(suggested, u"descarga"_s), expected);
}

void TestDownloadNames::longNamesKeepTheirEnding_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("ending");

    QTest::newRow("ascii") << QString(300, u'a') + u".pdf"_s << u".pdf"_s;
    // Two bytes each in UTF-8: the cut counts bytes, not characters.
    QTest::newRow("two-byte letters") << QString(150, u'ñ') + u".ics"_s << u".ics"_s;
    // A cut never splits a pair of surrogates.
    QTest::newRow("emoji") << QString(u"📅"_s).repeated(80) + u".ics"_s << u".ics"_s;
    // An "ending" that long is no ending: the name is cut as a whole.
    QTest::newRow("long ending") << u"a."_s + QString(300, u'b') << QString();
}

void TestDownloadNames::longNamesKeepTheirEnding()
{
    QFETCH(QString, suggested);
    QFETCH(QString, ending);
    const QString name = safeDownloadName(suggested, u"descarga"_s);
    QVERIFY(name.toUtf8().size() <= kMaxDownloadNameBytes);
    QVERIFY(name.toUtf8().size() > kMaxDownloadNameBytes - 8);
    QVERIFY(name.endsWith(ending));
    QVERIFY(suggested.startsWith(name.chopped(ending.size())));
    // A split pair of surrogates would not survive the trip.
    QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
}

void TestDownloadNames::uniqueName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << u"recibo.pdf"_s << QStringList{u"otro.pdf"_s} << u"recibo.pdf"_s;
    QTest::newRow("taken once") << u"recibo.pdf"_s << QStringList{u"recibo.pdf"_s} << u"recibo (1).pdf"_s;
    QTest::newRow("taken twice") << u"recibo.pdf"_s << QStringList{u"recibo.pdf"_s, u"recibo (1).pdf"_s}
                                 << u"recibo (2).pdf"_s;
    QTest::newRow("first gap") << u"recibo.pdf"_s << QStringList{u"recibo.pdf"_s, u"recibo (2).pdf"_s}
                               << u"recibo (1).pdf"_s;
    QTest::newRow("no ending") << u"LEEME"_s << QStringList{u"LEEME"_s} << u"LEEME (1)"_s;
    QTest::newRow("last ending only") << u"copia.tar.gz"_s << QStringList{u"copia.tar.gz"_s} << u"copia.tar (1).gz"_s;
    QTest::newRow("numbered name") << u"recibo (1).pdf"_s << QStringList{u"recibo (1).pdf"_s}
                                   << u"recibo (1) (1).pdf"_s;
    QTest::newRow("case counts") << u"Recibo.pdf"_s << QStringList{u"recibo.pdf"_s} << u"Recibo.pdf"_s;
}

void TestDownloadNames::uniqueName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    const QSet<QString> set(taken.cbegin(), taken.cend());
    QCOMPARE(uniqueDownloadName(name, [&set](const QString &candidate) { return set.contains(candidate); }), expected);
}

void TestDownloadNames::uniqueNameGivesUp()
{
    int asked = 0;
    const QString name = uniqueDownloadName(u"recibo.pdf"_s, [&asked](const QString &) {
        ++asked;
        return true;
    });
    QVERIFY(name.isEmpty());
    QCOMPARE(asked, 10000);
}

void TestDownloadNames::partialFilesTakeTheName_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<bool>("taken");

    QTest::newRow("the file") << u"recibo.pdf"_s << true;
    QTest::newRow("its partial file") << u"recibo.pdf.part"_s << true;
    QTest::newRow("the engine's file being written") << u"recibo.pdf.part.download"_s << true;
    QTest::newRow("another file") << u"recibo.pdf.bak"_s << false;
    QTest::newRow("nothing") << QString() << false;
}

void TestDownloadNames::partialFilesTakeTheName()
{
    QFETCH(QString, present);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!present.isEmpty()) {
        QFile file(folder.filePath(present));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(downloadNameTaken(folder.path(), u"recibo.pdf"_s), taken);
}

void TestDownloadNames::launchable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("launchable");

    QTest::newRow("pdf") << u"recibo.pdf"_s << false;
    QTest::newRow("calendar") << u"cita.ics"_s << false;
    QTest::newRow("desktop entry") << u"cita.desktop"_s << true;
    QTest::newRow("script in capitals") << u"INSTALAR.SH"_s << true;
    QTest::newRow("windows program") << u"recibo.pdf.exe"_s << true;
    QTest::newRow("app image") << u"visor.AppImage"_s << true;
    QTest::newRow("ending inside the name") << u"sh.pdf"_s << false;
}

void TestDownloadNames::launchable()
{
    QFETCH(QString, name);
    QFETCH(bool, launchable);
    QCOMPARE(isLaunchableName(name), launchable);
}

QTEST_GUILESS_MAIN(TestDownloadNames)
#include "tst_download_names.moc"
