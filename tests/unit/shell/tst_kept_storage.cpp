// What a run can keep on disk, tried on real folders: writable ones, one
// under a plain file, a read-only and a full tmpfs (root only); what the
// notice and the log then say; and answers kept in memory for the session
// when the settings cannot be written.
#include "base/console.h"
#include "base/session_settings.h"
#include "desktop/permissions.h"
#include "small_tmpfs.h"
#include "web/kept_storage.h"
#include "window/storage_notice.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ordalis::KeptStorage;
using ordalis::testing::SmallTmpfs;

namespace {

enum class Folder { Writable, Missing, UnderAFile, ReadOnly, Full };

} // namespace

Q_DECLARE_METATYPE(Folder)

class TestKeptStorage : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<Folder>("settings");
        QTest::addColumn<Folder>("engine"); // its storage and cache alike
        QTest::addColumn<QString>("noticeEs");
        QTest::addColumn<QString>("noticeEn");
        QTest::addColumn<QString>("logReason"); // empty: nothing logged

        QTest::newRow("all writable") << Folder::Writable << Folder::Writable << QString() << QString() << QString();
        QTest::newRow("folders made") << Folder::Missing << Folder::Missing << QString() << QString() << QString();
        QTest::newRow("settings under a file")
            << Folder::UnderAFile << Folder::Writable
            << u"No se pueden guardar archivos (no se puede escribir en la carpeta): los ajustes y las respuestas a "
               "los permisos se perderán al cerrar Ordalis."_s
            << u"Files cannot be saved (the folder cannot be written): your settings and permission answers will "
               "be lost when Ordalis closes."_s
            << u"Not a directory"_s;
        QTest::newRow("engine under a file")
            << Folder::Writable << Folder::UnderAFile
            << u"No se pueden guardar archivos (no se puede escribir en la carpeta): el inicio de sesión se perderá "
               "al cerrar Ordalis."_s
            << u"Files cannot be saved (the folder cannot be written): your sign-in will be lost when Ordalis "
               "closes."_s
            << u"Not a directory"_s;
        QTest::newRow("read-only home")
            << Folder::ReadOnly << Folder::ReadOnly
            << u"No se pueden guardar archivos (el disco es de solo lectura): el inicio de sesión, los ajustes y las "
               "respuestas a los permisos se perderán al cerrar Ordalis."_s
            << u"Files cannot be saved (the disk is read-only): your sign-in, settings and permission answers will "
               "be lost when Ordalis closes."_s
            << u"solo lectura"_s;
        QTest::newRow("full home")
            << Folder::Full << Folder::Full
            << u"No se pueden guardar archivos (el disco está lleno): el inicio de sesión, los ajustes y las "
               "respuestas a los permisos se perderán al cerrar Ordalis."_s
            << u"Files cannot be saved (the disk is full): your sign-in, settings and permission answers will be "
               "lost when Ordalis closes."_s
            << u"disco lleno"_s;
    }

    void check()
    {
        QFETCH(Folder, settings);
        QFETCH(Folder, engine);
        QFETCH(QString, noticeEs);
        QFETCH(QString, noticeEn);
        QFETCH(QString, logReason);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        SmallTmpfs disk;
        m_skip.clear();
        m_problem.clear();
        const QString settingsFolder = folder(scratch, disk, settings, u"config/Ordalis"_s);
        const QString storage = folder(scratch, disk, engine, u"data/QtWebEngine/ordalis"_s);
        const QString cache = folder(scratch, disk, engine, u"cache/QtWebEngine/ordalis"_s);
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QVERIFY2(m_problem.isEmpty(), qPrintable(m_problem));

        const KeptStorage kept = KeptStorage::check(settingsFolder, storage, cache);
        QCOMPARE(kept.keeps(KeptStorage::Store::Settings), settings == Folder::Writable || settings == Folder::Missing);
        QCOMPARE(kept.keeps(KeptStorage::Store::SignIn), engine == Folder::Writable || engine == Folder::Missing);
        QCOMPARE(kept.keeps(KeptStorage::Store::Cache), kept.keeps(KeptStorage::Store::SignIn));
        QCOMPARE(kept.notice(u"es"_s), noticeEs);
        QCOMPARE(kept.notice(u"en"_s), noticeEn);
        if (logReason.isEmpty()) {
            QCOMPARE(kept.logLine(), QString());
        } else {
            const QString line = kept.logLine();
            QVERIFY2(line.startsWith(u"ALMACENAMIENTO: no se puede escribir en "_s), qPrintable(line));
            const QString unwritable = settings == Folder::Writable ? storage : settingsFolder;
            QVERIFY2(line.contains(unwritable + u" ("_s + logReason + u')'), qPrintable(line));
            QVERIFY2(line.contains(u"; solo en memoria hasta cerrar la app: "_s), qPrintable(line));
        }
        // What could be written holds nothing of the check.
        for (const QString &made : {settingsFolder, storage, cache}) {
            if (QFileInfo(made).isDir())
                QVERIFY2(QDir(made).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), qPrintable(made));
        }
    }

    // The strip says it once, until it is closed; a run that keeps
    // everything shows none.
    void noticeShowsUntilClosed()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QFile file(scratch.filePath(u"file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        auto &notice = ordalis::StorageNotice::instance();
        QSignalSpy changed(&notice, &ordalis::StorageNotice::changed);

        notice.announce(
            KeptStorage::check(scratch.filePath(u"a"_s), scratch.filePath(u"b"_s), scratch.filePath(u"c"_s)));
        QVERIFY(!notice.isShown());
        QCOMPARE(changed.size(), 0);

        notice.announce(
            KeptStorage::check(file.fileName() + u"/config"_s, scratch.filePath(u"b"_s), scratch.filePath(u"c"_s)));
        QVERIFY(notice.isShown());
        QVERIFY2(notice.text().contains(u"los ajustes y las respuestas a los permisos"_s), qPrintable(notice.text()));
        QCOMPARE(changed.size(), 1);

        notice.dismiss();
        QVERIFY(!notice.isShown());
        QCOMPARE(changed.size(), 2);
    }

    // This run's folders are checked beside start-up; the outcome is
    // waited for where it is needed and said in the log once.
    void thisRunIsSaidOnce()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QFile blocker(scratch.filePath(u"config"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(u"data"_s)));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(u"cache"_s)));
        QCoreApplication::setOrganizationName(u"Ordalis"_s);
        QCoreApplication::setApplicationName(u"ordalis-this-run"_s);

        ordalis::ConsoleCapture console;
        KeptStorage::startCheckingThisRun();
        const KeptStorage &kept = KeptStorage::current();
        QVERIFY(!kept.keeps(KeptStorage::Store::Settings));
        QVERIFY(kept.keeps(KeptStorage::Store::SignIn));
        QVERIFY(QFileInfo(scratch.filePath(u"data/Ordalis/ordalis-this-run/QtWebEngine/ordalis"_s)).isDir());
        QCOMPARE(&KeptStorage::current(), &kept);
        const QStringList said = console.linesContaining(u"ALMACENAMIENTO: no se puede escribir en "_s);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.constFirst().contains(blocker.fileName() + u"/Ordalis (Not a directory)"_s),
                 qPrintable(said.constFirst()));
    }

    // Settings that cannot be written (their folder's place is a plain
    // file) still give back the answers given this run.
    void answersStayForTheSession()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QFile blocker(scratch.filePath(u"config"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
        QCoreApplication::setOrganizationName(u"Ordalis"_s);
        QCoreApplication::setApplicationName(u"ordalis-kept-storage"_s);

        const ordalis::SessionSettings held;
        ordalis::Permissions::setLocation(ordalis::PermissionState::Refused);
        ordalis::Permissions::setNotifications(ordalis::PermissionState::Allowed);
        QVERIFY(!QFile::exists(QSettings().fileName()));
        QCOMPARE(ordalis::Permissions::location(), ordalis::PermissionState::Refused);
        QCOMPARE(ordalis::Permissions::notifications(), ordalis::PermissionState::Allowed);
    }

private:
    // A folder of that kind for the check; a row that cannot have it here
    // is skipped.
    QString folder(const QTemporaryDir &scratch, SmallTmpfs &disk, Folder kind, const QString &name)
    {
        switch (kind) {
        case Folder::Writable:
            QDir().mkpath(scratch.filePath(name));
            return scratch.filePath(name);
        case Folder::Missing:
            return scratch.filePath(u"new/"_s + name);
        case Folder::UnderAFile: {
            QFile file(scratch.filePath(u"plain-file"_s));
            if (!file.open(QIODevice::WriteOnly))
                m_problem = u"no plain file"_s;
            return file.fileName() + u'/' + name;
        }
        case Folder::ReadOnly:
        case Folder::Full:
            break;
        }
        const QString home = scratch.filePath(u"home"_s);
        if (!QFileInfo(home).isDir()) {
            if (m_skip = disk.mount(home, "64k"); !m_skip.isEmpty())
                return {};
            // The folders an earlier run made are there; nothing more fits.
            for (const QString &made :
                 {u"config/Ordalis"_s, u"data/QtWebEngine/ordalis"_s, u"cache/QtWebEngine/ordalis"_s})
                QDir().mkpath(home + u'/' + made);
            if (!(kind == Folder::Full ? disk.fill() : disk.makeReadOnly()))
                m_problem = u"the small disk could not be filled or made read-only"_s;
        }
        return home + u'/' + name;
    }

    QString m_skip;
    QString m_problem;
};

QTEST_GUILESS_MAIN(TestKeptStorage)
#include "tst_kept_storage.moc"
