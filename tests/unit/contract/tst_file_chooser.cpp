// The file dialog of a page's file field: who may open it and when, what it
// shows, and what reaches the page.
#include "base/console.h"
#include "desktop/file_chooser.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ordalis;
using namespace Qt::StringLiterals;

class FileChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const QString &name : {u"foto.png"_s, u"recibo.pdf"_s}) {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }

    // Refused requests open nothing and tell the page nothing here (the
    // view rejects them at once).
    void refused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("activation");
        QTest::addColumn<QString>("line");
        QTest::newRow("no user's click") << int(FileChooser::Open) << false
                                         << u"ARCHIVO: selector rechazado (sin gesto del usuario)"_s;
        QTest::newRow("folder") << int(FileChooser::UploadFolder) << true << u"ARCHIVO: selector rechazado (modo 2)"_s;
        QTest::newRow("save") << int(FileChooser::Save) << true << u"ARCHIVO: selector rechazado (modo 3)"_s;
        QTest::newRow("unknown mode") << 7 << true << u"ARCHIVO: selector rechazado (modo 7)"_s;
    }

    void refused()
    {
        QFETCH(int, mode);
        QFETCH(bool, activation);
        QFETCH(QString, line);
        ConsoleCapture console;
        FileChooser chooser;
        QSignalSpy asked(&chooser, &FileChooser::dialogRequested);
        QObject view;
        QVERIFY(!chooser.request(&view, mode, {}, activation));
        QCOMPARE(asked.size(), 0);
        QVERIFY(!chooser.isDialogOpen());
        QCOMPARE(console.linesContaining(line).size(), 1);
    }

    // One dialog at a time: a second request while it is up is refused,
    // and the answer goes to the view that asked first.
    void oneAtATime()
    {
        FileChooser chooser;
        chooser.setLanguage(u"es"_s);
        QSignalSpy asked(&chooser, &FileChooser::dialogRequested);
        QSignalSpy answered(&chooser, &FileChooser::answered);
        QObject first;
        QObject second;
        QVERIFY(chooser.request(&first, FileChooser::Open, {u".pdf"_s}, true));
        QVERIFY(chooser.isDialogOpen());
        QCOMPARE(chooser.nameFilters(), (QStringList{u"Archivos admitidos (*.pdf)"_s, u"Todos los archivos (*)"_s}));
        QCOMPARE(chooser.title(), u"Elegir un archivo"_s);
        QVERIFY(!chooser.multiple());
        QVERIFY(!chooser.request(&second, FileChooser::Open, {}, true));
        QCOMPARE(asked.size(), 1);

        chooser.choose({QUrl::fromLocalFile(m_dir.filePath(u"recibo.pdf"_s))});
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(0).value<QObject *>(), &first);
        QCOMPARE(answered.at(0).at(1).toBool(), true);
        QCOMPARE(answered.at(0).at(2).toStringList(), QStringList{m_dir.filePath(u"recibo.pdf"_s)});
        QVERIFY(!chooser.isDialogOpen());
        // Answered once: a late second answer of the dialog is dropped.
        chooser.cancel();
        QCOMPARE(answered.size(), 1);
        QVERIFY(chooser.request(&second, FileChooser::OpenMultiple, {}, true));
        QCOMPARE(chooser.title(), u"Elegir archivos"_s);
        QVERIFY(chooser.multiple());
    }

    void cancelLeavesThePage()
    {
        FileChooser chooser;
        QSignalSpy answered(&chooser, &FileChooser::answered);
        QObject view;
        QVERIFY(chooser.request(&view, FileChooser::Open, {}, true));
        chooser.cancel();
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(1).toBool(), false);
        QCOMPARE(answered.at(0).at(2).toStringList(), QStringList());
    }

    // The page was closed while the dialog was up: nobody gets the files.
    void viewGoneMeanwhile()
    {
        FileChooser chooser;
        QSignalSpy answered(&chooser, &FileChooser::answered);
        auto view = std::make_unique<QObject>();
        QVERIFY(chooser.request(view.get(), FileChooser::Open, {}, true));
        view.reset();
        chooser.choose({QUrl::fromLocalFile(m_dir.filePath(u"foto.png"_s))});
        QCOMPARE(answered.size(), 0);
        QVERIFY(!chooser.isDialogOpen());
    }

    // Only local files the user picked, one unless the field takes many.
    void paths_data()
    {
        QTest::addColumn<QList<QUrl>>("picked");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QStringList>("expected");
        const QUrl photo = QUrl::fromLocalFile(m_dir.filePath(u"foto.png"_s));
        const QUrl receipt = QUrl::fromLocalFile(m_dir.filePath(u"recibo.pdf"_s));
        const QString photoPath = photo.toLocalFile();
        const QString receiptPath = receipt.toLocalFile();
        QTest::newRow("one") << QList<QUrl>{photo} << false << QStringList{photoPath};
        QTest::newRow("two for a single field: the first")
            << QList<QUrl>{photo, receipt} << false << QStringList{photoPath};
        QTest::newRow("two for a multiple field")
            << QList<QUrl>{photo, receipt} << true << QStringList{photoPath, receiptPath};
        QTest::newRow("remote address") << QList<QUrl>{QUrl(u"https://example.com/x.png"_s)} << false << QStringList();
        QTest::newRow("a folder") << QList<QUrl>{QUrl::fromLocalFile(m_dir.path())} << false << QStringList();
        QTest::newRow("gone file, then a real one")
            << QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath(u"nada.txt"_s)), receipt} << false
            << QStringList{receiptPath};
        QTest::newRow("none") << QList<QUrl>() << true << QStringList();
    }

    void paths()
    {
        QFETCH(QList<QUrl>, picked);
        QFETCH(bool, multiple);
        QFETCH(QStringList, expected);
        QCOMPARE(FileChooser::pathsFor(picked, multiple), expected);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(FileChooserTest)
#include "tst_file_chooser.moc"
