// The words a user adds to the spell-checker: which are accepted, how they
// are kept between runs, and the word list the engine's converter gets.
#include "base/session_folders.h"
#include "web/spell_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ordalis::SpellCheck;

class TestSpellCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        QCOMPARE(ordalis::SessionFolders::current().dataHome(), m_home.path());
    }

    void acceptableWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("word") << u"Ordalisia"_s << true;
        QTest::newRow("accents") << u"peluquería"_s << true;
        QTest::newRow("apostrophe") << u"d'Ordalis"_s << true;
        QTest::newRow("longest") << QString(SpellCheck::kMaxWordLength, u'a') << true;
        QTest::newRow("too long") << QString(SpellCheck::kMaxWordLength + 1, u'a') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("two words") << u"dos palabras"_s << false;
        QTest::newRow("new line") << u"linea\nnueva"_s << false;
        QTest::newRow("slash, the format's flags") << u"palabra/AB"_s << false;
        QTest::newRow("control character") << u"a\u0007b"_s << false;
        QTest::newRow("invisible format character") << u"a\u200Bb"_s << false;
        QTest::newRow("half a surrogate pair") << QString(QChar(0xD800)) + u"a"_s << false;
    }

    void acceptableWord()
    {
        QFETCH(QString, word);
        QFETCH(bool, accepted);
        QCOMPARE(SpellCheck::acceptableWord(word), accepted);
    }

    // The app's name is always there: the converter needs two words at least.
    void dictionaryText_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("one word") << QStringList{u"Ordalisia"_s} << QByteArray("3\nOrdalis\nordalis\nOrdalisia\n");
        QTest::newRow("the app's name once")
            << QStringList{u"Ordalis"_s, u"también"_s} << u"3\nOrdalis\nordalis\ntambién\n"_s.toUtf8();
        QTest::newRow("none") << QStringList{} << QByteArray("2\nOrdalis\nordalis\n");
    }

    void dictionaryText()
    {
        QFETCH(QStringList, words);
        QFETCH(QByteArray, text);
        QCOMPARE(SpellCheck::dictionaryText(words), text);
    }

    // A former run's words come back; what a hand-edited file adds that a
    // user could not is left out, and so are repeats.
    void wordsOfAFormerRun()
    {
        const SpellCheck first(u"es"_s);
        QFile file(first.wordsFile());
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"Ordalisia\ndos palabras\n\npeluquería\nOrdalisia\nruta/AB\n"_s.toUtf8());
        file.close();

        const SpellCheck again(u"es"_s);
        QCOMPARE(again.addedWords(), (QStringList{u"Ordalisia"_s, u"peluquería"_s}));
        // Each language keeps its own.
        QCOMPARE(SpellCheck(u"en"_s).addedWords(), QStringList());
    }

    // A word added without a dictionary to check with is kept all the same;
    // one the user could not have typed is refused.
    void addedWordsAreKept()
    {
        SpellCheck spellCheck(u"en"_s);
        QVERIFY(spellCheck.addWord(u"Ordalisia"_s));
        QVERIFY(spellCheck.addWord(u"Ordalisia"_s));
        QVERIFY(!spellCheck.addWord(u"two words"_s));
        QCOMPARE(spellCheck.addedWords(), QStringList{u"Ordalisia"_s});
        QCOMPARE(SpellCheck(u"en"_s).addedWords(), QStringList{u"Ordalisia"_s});
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSpellCheck)
#include "tst_spell_check.moc"
