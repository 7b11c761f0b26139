#include "base/console.h"
#include "base/private_files.h"
#include "base/unreadable_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUnreadableSettings : public QObject
{
    Q_OBJECT

private slots:
    // What could not be read survives the next write in the copy.
    void brokenFileIsKeptBeforeItIsRewritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        QTest::newRow("section never closed") << QByteArray("[General\nzoom\\factor=1.5\n") << u"error de formato"_s;
        QTest::newRow("section never closed after good ones")
            << QByteArray("[zoom]\nfactor=1.5\n[push\nendpoint=x\n") << u"error de formato"_s;
    }

    void brokenFileIsKeptBeforeItIsRewritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        // A file of its own: settings files are cached by path.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".conf"_s);
        QVERIFY(writeFile(path, content));
        QVERIFY(writeFile(path + u".ilegible"_s, "an older copy"));

        ordalis::ConsoleCapture console;
        {
            QSettings settings(path, QSettings::IniFormat);
            QCOMPARE(ordalis::keepUnreadableSettings(settings), path + u".ilegible"_s);
            settings.setValue(u"zoom/factor"_s, 1.25);
        }
        QCOMPARE(readFile(path + u".ilegible"_s), content);
        QVERIFY(readFile(path) != content);
        QCOMPARE(console
                     .linesContaining(u"AJUSTES ILEGIBLES: "_s + path + u" ("_s + logged + u"), copia en "_s + path
                                      + u".ilegible"_s)
                     .size(),
                 1);
    }

    // Settings that read fine, or no file yet: nothing to say.
    void readableOrMissingSaysNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("fine") << QByteArray("[zoom]\nfactor=1.5\n");
        QTest::newRow("no file") << QByteArray();
    }

    void readableOrMissingSaysNothing()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".conf"_s);
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        ordalis::ConsoleCapture console;
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(ordalis::keepUnreadableSettings(settings), QString());
        QVERIFY(console.lines().isEmpty());
        QVERIFY(!QFile::exists(path + u".ilegible"_s));
    }

    // Something else in the file's place: said, and left alone.
    void aFolderInItsPlaceIsReported()
    {
        const QString path = m_dir.filePath(u"folder.conf"_s);
        QVERIFY(QDir().mkpath(path));
        ordalis::ConsoleCapture console;
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(ordalis::keepUnreadableSettings(settings), QString());
        QCOMPARE(console.linesContaining(u"AJUSTES ILEGIBLES: "_s + path + u" (sin acceso), sin copia"_s).size(), 1);
    }

    // The settings hold the connector's token and the push keys: a folder
    // and files made with the usual rights, or restored from a copy, become
    // the user's alone at start-up; a link is not followed out of the folder.
    void settingsFolderIsMadePrivate()
    {
        const QString folder = m_dir.filePath(u"Ordalis"_s);
        QVERIFY(QDir().mkpath(folder));
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(folder, everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        QVERIFY(writeFile(folder + u"/ordalis.conf"_s, "[push]\nconnectorToken=abc\n"));
        QVERIFY(QFile::setPermissions(folder + u"/ordalis.conf"_s, everyone));
        const QString outside = m_dir.filePath(u"outside.txt"_s);
        QVERIFY(writeFile(outside, "not ours"));
        QVERIFY(QFile::setPermissions(outside, everyone));
        QVERIFY(QFile::link(outside, folder + u"/link.txt"_s));

        ordalis::ConsoleCapture console;
        ordalis::keepSettingsFolderPrivate(folder);
        const auto ownerOnly = [](const QString &path) {
            return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        QCOMPARE(ownerOnly(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ownerOnly(folder + u"/ordalis.conf"_s), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::permissions(outside) & everyone, everyone);
        QCOMPARE(console.lines().size(), 2);

        // Already private: nothing to say. Missing: made private.
        ordalis::ConsoleCapture again;
        ordalis::keepSettingsFolderPrivate(folder);
        QVERIFY(again.lines().isEmpty());
        const QString fresh = m_dir.filePath(u"fresh/Ordalis"_s);
        ordalis::keepSettingsFolderPrivate(fresh);
        QCOMPARE(ownerOnly(fresh), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // A private file is written whole, the user's alone from the start.
        QVERIFY(ordalis::writePrivateFile(fresh + u"/push-owner.json"_s, "{}"));
        QCOMPARE(ownerOnly(fresh + u"/push-owner.json"_s), QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestUnreadableSettings)
#include "tst_unreadable_settings.moc"
