// What the app writes to disk on a disk that is full: every writer says it
// failed, and leaves what was there as it was, with nothing half-written
// beside it. A small tmpfs of the test's own, filled to the last page.
#include "base/console.h"
#include "base/private_files.h"
#include "key_file.h"
#include "push/push_subscription_keys.h"
#include "recording_share_sheet.h"
#include "shell/app_share_sheet.h"
#include "small_tmpfs.h"
#include "web/sharing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using ordalis::testing::SmallTmpfs;

namespace {

enum class Writer { Settings, PushKeys, PrivateFile, CsvExport, SavedCopy };

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestFullDiskWrites : public QObject
{
    Q_OBJECT

private slots:
    void failsWhole_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("fileName");   // in the folder on the full disk
        QTest::addColumn<QByteArray>("earlier"); // empty: no file yet

        const QByteArray settings = "[zoom]\nfactor=1.25\n";
        const QByteArray keys = R"({"auth":"x","private":"y","public":"z"})";
        QTest::newRow("settings, new") << Writer::Settings << u"ordalis.conf"_s << QByteArray();
        QTest::newRow("settings, replacing") << Writer::Settings << u"ordalis.conf"_s << settings;
        QTest::newRow("push keys, new") << Writer::PushKeys << u"push-keys.json"_s << QByteArray();
        QTest::newRow("push keys, replacing") << Writer::PushKeys << u"push-keys.json"_s << keys;
        // Who the pushes go to, and the other files beside the settings.
        QTest::newRow("private file, new") << Writer::PrivateFile << u"push-owner.json"_s << QByteArray();
        QTest::newRow("private file, replacing") << Writer::PrivateFile << u"push-owner.json"_s
                                                 << QByteArray(R"({"telefono":"600111222","tipo":"cliente"})");
        QTest::newRow("CSV export") << Writer::CsvExport << u"turnos.csv"_s << QByteArray();
        QTest::newRow("saved copy, new") << Writer::SavedCopy << u"copia.csv"_s << QByteArray();
        QTest::newRow("saved copy, replacing") << Writer::SavedCopy << u"copia.csv"_s << QByteArray("A;B\n1;2\n");
    }

    void failsWhole()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, earlier);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString disk = scratch.filePath(u"disk"_s);
        SmallTmpfs tmpfs;
        if (const QString why = tmpfs.mount(disk, "64k"); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString folder = disk + u"/folder"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + u'/' + fileName;
        if (!earlier.isEmpty())
            QVERIFY(writeBytes(file, earlier));
        QVERIFY(tmpfs.fill());

        switch (writer) {
        case Writer::Settings: {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(u"zoom/factor"_s, 1.5);
            settings.sync();
            QCOMPARE(settings.status(), QSettings::AccessError);
            break;
        }
        case Writer::PushKeys:
            QVERIFY(!webpush::writeKeyFile(file, QJsonObject{{u"auth"_s, u"new"_s}}));
            // Keys that could not be kept are no keys at all.
            if (earlier.isEmpty())
                QVERIFY(!PushSubscriptionKeys::loadOrCreate(file));
            break;
        case Writer::PrivateFile:
            QVERIFY(!writePrivateFile(file, R"({"telefono":"600333444","tipo":"negocio"})"));
            break;
        case Writer::CsvExport: {
            // The export's private folder is in the temporary folder.
            const QByteArray savedTemp = qgetenv("TMPDIR");
            qputenv("TMPDIR", QFile::encodeName(folder));
            RecordingShareSheet sheet;
            ConsoleCapture console;
            bool done = false;
            mtCompartirArchivoTexto(fileName, u"Fecha;Cliente\n2027-01-04;Ana\n"_s, sheet, [&done] { done = true; });
            qputenv("TMPDIR", savedTemp);
            QVERIFY(done);
            QVERIFY(sheet.calls.isEmpty());
            QCOMPARE(console.linesContaining(u"CSV share error: "_s).size(), 1);
            break;
        }
        case Writer::SavedCopy: {
            const QString source = scratch.filePath(u"export.csv"_s);
            QVERIFY(writeBytes(source, "Fecha;Cliente\n2027-01-04;Ana\n"));
            AppShareSheet &sheet = AppShareSheet::instance();
            sheet.shareFiles({source}, {}, {});
            sheet.requestSaveCopy();
            QVERIFY(!sheet.saveCopyTo(QUrl::fromLocalFile(file)));
            break;
        }
        }

        // As it was, and nothing beside it (the export's own private
        // folder holds no file either).
        QCOMPARE(QFile::exists(file), !earlier.isEmpty());
        QCOMPARE(readAll(file), earlier);
        QDirIterator left(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList files;
        while (left.hasNext())
            files << left.next().mid(folder.size() + 1);
        QCOMPARE(files, earlier.isEmpty() ? QStringList() : QStringList{fileName});
    }
};

QTEST_GUILESS_MAIN(TestFullDiskWrites)
#include "tst_full_disk_writes.moc"
