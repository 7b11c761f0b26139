// The app's own file dialog's rules: what a filter's patterns are, what name
// a save writes under, what a click, Space and Enter pick in each mode, and
// that a save over a file asks first.
#include "desktop/file_picker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class FilePickerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        for (const QString &name : {u"a.pdf"_s, u"b.png"_s, u"c.txt"_s}) {
            QFile file(m_folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(m_folder.path()).mkdir(u"sub"_s));
    }

    void patternsOfAFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("several") << u"Archivos admitidos (*.pdf *.png)"_s << QStringList{u"*.pdf"_s, u"*.png"_s};
        QTest::newRow("every file") << u"Todos los archivos (*)"_s << QStringList{u"*"_s};
        QTest::newRow("brackets in the name") << u"Notas (viejas) (*.txt)"_s << QStringList{u"*.txt"_s};
        QTest::newRow("no patterns") << u"Documentos"_s << QStringList{u"*"_s};
        QTest::newRow("empty brackets") << u"Documentos ()"_s << QStringList{u"*"_s};
    }

    void patternsOfAFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, patterns);
        QCOMPARE(FilePicker::patternsOf(filter), patterns);
    }

    void saveTargets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("target"); // in /tmp/x; empty: refused
        QTest::newRow("suffix added") << u"cita"_s << u"pdf"_s << u"cita.pdf"_s;
        QTest::newRow("own suffix kept") << u"cita.txt"_s << u"pdf"_s << u"cita.txt"_s;
        QTest::newRow("no default suffix") << u"turnos"_s << QString() << u"turnos"_s;
        QTest::newRow("blanks trimmed") << u"  cita del martes  "_s << u"pdf"_s << u"cita del martes.pdf"_s;
        QTest::newRow("hidden file") << u".pdf"_s << u"pdf"_s << u".pdf"_s;
        QTest::newRow("empty") << u"   "_s << u"pdf"_s << QString();
        QTest::newRow("dot") << u"."_s << u"pdf"_s << QString();
        QTest::newRow("up") << u".."_s << u"pdf"_s << QString();
        QTest::newRow("a path") << u"../cita"_s << u"pdf"_s << QString();
        QTest::newRow("absolute") << u"/etc/cita"_s << u"pdf"_s << QString();
    }

    void saveTargets()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, target);
        const QString expected = target.isEmpty() ? target : u"/tmp/x/"_s + target;
        QCOMPARE(FilePicker::saveTarget(u"/tmp/x"_s, name, suffix), expected);
    }

    // Steps: a letter picks (click or Space) that file of the folder, 'S'
    // picks the sub folder, an upper case letter activates (Enter) it.
    void picking_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("picked"); // names, in the order picked
        QTest::addColumn<int>("answers");
        QTest::newRow("one: the last click") << int(FilePicker::OpenFile) << u"ab"_s << QStringList{u"b.png"_s} << 0;
        QTest::newRow("one: Enter answers with it")
            << int(FilePicker::OpenFile) << u"aB"_s << QStringList{u"b.png"_s} << 1;
        QTest::newRow("several: Space takes and lets go")
            << int(FilePicker::OpenFiles) << u"abca"_s << QStringList{u"b.png"_s, u"c.txt"_s} << 0;
        QTest::newRow("several: Enter gives those picked")
            << int(FilePicker::OpenFiles) << u"abC"_s << QStringList{u"a.pdf"_s, u"b.png"_s} << 1;
        QTest::newRow("several: Enter with none picked")
            << int(FilePicker::OpenFiles) << u"C"_s << QStringList{u"c.txt"_s} << 1;
        QTest::newRow("a folder opens, picks go") << int(FilePicker::OpenFiles) << u"abS"_s << QStringList() << 0;
        QTest::newRow("save: a click names the file") << int(FilePicker::SaveFile) << u"b"_s << QStringList() << 0;
    }

    void picking()
    {
        QFETCH(int, mode);
        QFETCH(QString, steps);
        QFETCH(QStringList, picked);
        QFETCH(int, answers);
        FilePicker picker;
        picker.setFileMode(mode);
        picker.start(QUrl::fromLocalFile(m_folder.path()), {});
        QSignalSpy accepted(&picker, &FilePicker::accepted);
        const QString base = m_folder.path() + u'/';
        const QStringList files{u"a.pdf"_s, u"b.png"_s, u"c.txt"_s};
        for (const QChar step : steps) {
            if (step == u'S') {
                picker.pick(base + u"sub"_s, true);
                continue;
            }
            const QString path = base + files.at(step.toLower().unicode() - u'a');
            if (step.isUpper())
                picker.activate(path, false);
            else
                picker.pick(path, false);
        }
        QStringList names;
        for (const QString &path : picker.selectedPaths())
            names.append(QFileInfo(path).fileName());
        QCOMPARE(names, picked);
        QCOMPARE(accepted.size(), answers);
        if (mode == FilePicker::SaveFile) {
            QCOMPARE(picker.fileName(), u"b.png"_s);
            QCOMPARE(picker.selectedFiles(), QList<QUrl>{QUrl::fromLocalFile(base + u"b.png"_s)});
        } else {
            QCOMPARE(picker.selectedFiles().size(), picked.size());
            QCOMPARE(picker.canAccept(), !picked.isEmpty());
        }
        if (steps.endsWith(u'S'))
            QCOMPARE(picker.folderPath(), base + u"sub"_s);
    }

    // What the filter no longer shows is no longer picked.
    void aFilterLetsGoOfWhatItHides()
    {
        FilePicker picker;
        picker.setFileMode(FilePicker::OpenFiles);
        picker.setNameFilters({u"Todos los archivos (*)"_s, u"Documentos (*.PDF)"_s});
        picker.start(QUrl::fromLocalFile(m_folder.path()), {});
        picker.pick(m_folder.filePath(u"a.pdf"_s), false);
        picker.pick(m_folder.filePath(u"b.png"_s), false);
        picker.setFilterIndex(1);
        QCOMPARE(picker.filterPatterns(), QStringList{u"*.PDF"_s});
        QCOMPARE(picker.selectedPaths(), QStringList{m_folder.filePath(u"a.pdf"_s)});
        // A fresh dialog starts on the first filter.
        picker.start(QUrl::fromLocalFile(m_folder.path()), {});
        QCOMPARE(picker.filterIndex(), 0);
        QVERIFY(picker.selectedPaths().isEmpty());
    }

    // A save over a file answers only the second time, unless the name
    // changed in between; a new name answers at once; a folder's name
    // opens that folder.
    void savingOverAFileAsksFirst()
    {
        FilePicker picker;
        picker.setFileMode(FilePicker::SaveFile);
        picker.setDefaultSuffix(u".pdf"_s);
        picker.start({}, QUrl::fromLocalFile(m_folder.filePath(u"a.pdf"_s)));
        QCOMPARE(picker.folderPath(), m_folder.path());
        QCOMPARE(picker.fileName(), u"a.pdf"_s);
        QSignalSpy accepted(&picker, &FilePicker::accepted);

        QVERIFY(!picker.accept());
        QVERIFY2(picker.replaceQuestion().contains(u"a.pdf"_s), qPrintable(picker.replaceQuestion()));
        picker.setFileName(u"a"_s);
        QVERIFY(picker.replaceQuestion().isEmpty());
        QVERIFY(!picker.accept());
        QVERIFY(!picker.replaceQuestion().isEmpty());
        QVERIFY(picker.accept());
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(picker.selectedFile(), QUrl::fromLocalFile(m_folder.filePath(u"a.pdf"_s)));

        picker.setFileName(u"nueva"_s);
        QVERIFY(picker.accept());
        QCOMPARE(accepted.size(), 2);
        QCOMPARE(picker.selectedFile(), QUrl::fromLocalFile(m_folder.filePath(u"nueva.pdf"_s)));

        picker.setDefaultSuffix({});
        picker.setFileName(u"sub"_s);
        QVERIFY(!picker.accept());
        QCOMPARE(picker.folderPath(), m_folder.filePath(u"sub"_s));
        QVERIFY(picker.fileName().isEmpty());
        QVERIFY(!picker.canAccept());
        QCOMPARE(accepted.size(), 2);
    }

    // Where a dialog opens, and where it cannot go.
    void folders()
    {
        FilePicker picker;
        picker.start(QUrl::fromLocalFile(m_folder.filePath(u"missing"_s)), {});
        QCOMPARE(picker.folderPath(), QDir::homePath());
        picker.setFolder(QUrl::fromLocalFile(m_folder.filePath(u"a.pdf"_s)));
        QCOMPARE(picker.folderPath(), QDir::homePath());
        picker.setFolder(QUrl(u"https://example.com/"_s));
        QCOMPARE(picker.folderPath(), QDir::homePath());
        picker.setFolder(QUrl::fromLocalFile(m_folder.filePath(u"sub"_s)));
        picker.goUp();
        QCOMPARE(picker.folderPath(), m_folder.path());
        picker.setFolder(QUrl::fromLocalFile(u"/"_s));
        QVERIFY(!picker.canGoUp());
        picker.goUp();
        QCOMPARE(picker.folderPath(), u"/"_s);
        // An open dialog starts with no name of a file to save.
        picker.start(QUrl::fromLocalFile(m_folder.path()), QUrl::fromLocalFile(m_folder.filePath(u"a.pdf"_s)));
        QVERIFY(picker.fileName().isEmpty());
        QVERIFY(!picker.accept());
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(FilePickerTest)
#include "tst_file_picker.moc"
