#include "base/app_locale.h"
#include "base/lang.h"
#include "base/toolkit_translations.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLang : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void resolveAppLanguage_data();
    void resolveAppLanguage();
    void acceptLanguage_data();
    void acceptLanguage();
    void browsingLanguages_data();
    void browsingLanguages();
    void languagesOfTheTable();
    void toolkitTexts_data();
    void toolkitTexts();
};

void TestLang::text_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    struct Row
    {
        const char *key;
        QString es;
        QString en;
    };
    const Row rows[] = {
        {"no_internet_title", u"Sin conexión a internet"_s, u"No internet connection"_s},
        {"no_internet_subtitle", u"Verifica tu conexión e intenta nuevamente"_s,
         u"Check your connection and try again"_s},
        {"no_internet_retry", u"Reintentar"_s, u"Retry"_s},
        {"tab_explore", u"Explora"_s, u"Explore"_s},
        {"tab_profile", u"Acceder"_s, u"Sign in"_s},
        {"tab_profile_sesion", u"Perfil"_s, u"Profile"_s},
        {"mt_cargando", u"Cargando..."_s, u"Loading..."_s},
    };
    for (const Row &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        QTest::addRow("%s es", row.key) << key << u"es"_s << row.es;
        QTest::addRow("%s en", row.key) << key << u"en"_s << row.en;
    }

    // Any other code falls back to English; the match is exact.
    QTest::newRow("other language") << u"tab_profile"_s << u"fr"_s << u"Sign in"_s;
    QTest::newRow("capital code") << u"tab_profile"_s << u"ES"_s << u"Sign in"_s;
    QTest::newRow("code with region") << u"tab_profile"_s << u"es-ES"_s << u"Sign in"_s;
    QTest::newRow("empty code") << u"mt_cargando"_s << QString() << u"Loading..."_s;

    QTest::newRow("unknown key es") << u"tab_settings"_s << u"es"_s << u"tab_settings"_s;
    QTest::newRow("unknown key fr") << u"tab_settings"_s << u"fr"_s << u"tab_settings"_s;
    QTest::newRow("key in capitals is unknown") << u"TAB_EXPLORE"_s << u"es"_s << u"TAB_EXPLORE"_s;
    QTest::newRow("empty key") << QString() << u"es"_s << QString();
}

void TestLang::text()
{
    QFETCH(QString, key);
    QFETCH(QString, language);
    QFETCH(QString, expected);

    QCOMPARE(ordalis::Lang::t(key, language), expected);
}

void TestLang::resolveAppLanguage_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("expected");

    QTest::newRow("French then English") << QStringList{u"fr-FR"_s, u"en-US"_s} << u"en"_s;
    QTest::newRow("only French") << QStringList{u"fr"_s} << u"es"_s;
    QTest::newRow("no preference") << QStringList{} << u"es"_s;
    QTest::newRow("Mexican Spanish") << QStringList{u"es-MX"_s} << u"es"_s;
    QTest::newRow("first supported wins") << QStringList{u"de"_s, u"en-GB"_s, u"es"_s} << u"en"_s;
    QTest::newRow("Spanish before English") << QStringList{u"pt-BR"_s, u"es-AR"_s, u"en"_s} << u"es"_s;
    QTest::newRow("POSIX form") << QStringList{u"en_US"_s} << u"en"_s;
    QTest::newRow("three-letter code is not English") << QStringList{u"eng"_s} << u"es"_s;
}

void TestLang::resolveAppLanguage()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, expected);

    QCOMPARE(ordalis::resolveAppLanguage(preferred), expected);
}

void TestLang::acceptLanguage_data()
{
    QTest::addColumn<QString>("systemCode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Spanish") << u"es"_s << u"es-ES,es;q=0.9"_s;
    QTest::newRow("English") << u"en"_s << u"en-US,en;q=0.9"_s;
    QTest::newRow("French") << u"fr"_s << u"en-US,en;q=0.9"_s;
    QTest::newRow("unknown") << QString() << u"en-US,en;q=0.9"_s;
}

void TestLang::acceptLanguage()
{
    QFETCH(QString, systemCode);
    QFETCH(QString, expected);

    QCOMPARE(ordalis::acceptLanguageFor(systemCode), expected);
}

void TestLang::browsingLanguages_data()
{
    QTest::addColumn<QString>("appLanguage");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Spanish") << u"es"_s << u"es-ES,es;q=0.9,en;q=0.8"_s;
    QTest::newRow("English") << u"en"_s << u"en-US,en;q=0.9,es;q=0.8"_s;
    // Never the app's language; as for the default.
    QTest::newRow("other") << u"fr"_s << u"es-ES,es;q=0.9,en;q=0.8"_s;
}

void TestLang::browsingLanguages()
{
    QFETCH(QString, appLanguage);
    QFETCH(QString, expected);

    QCOMPARE(ordalis::browsingLanguagesFor(appLanguage), expected);
}

// What the rest of the app reads about the languages, and a text for every
// key in each of them.
void TestLang::languagesOfTheTable()
{
    using ordalis::Lang;
    QCOMPARE(Lang::languages(), (QStringList{u"es"_s, u"en"_s}));
    QCOMPARE(Lang::fallbackLanguage(), u"en"_s);
    QVERIFY(Lang::speaks(u"es"_s));
    QVERIFY(!Lang::speaks(u"ES"_s));
    QVERIFY(!Lang::speaks(u"es-ES"_s));
    QVERIFY(!Lang::speaks(QString()));
    QCOMPARE(Lang::regionalTag(u"es"_s), u"es-ES"_s);
    QCOMPARE(Lang::regionalTag(u"en"_s), u"en-US"_s);
    QCOMPARE(Lang::regionalTag(u"fr"_s), QString());
    QCOMPARE(QLocale(Lang::regionalTag(u"es"_s)).language(), QLocale::Spanish);
}

void TestLang::toolkitTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected"); // "": left to Qt's catalogues

    QTest::newRow("file name es") << u"es"_s << QByteArray("FileDialog") << QByteArray("File name")
                                  << u"Nombre de archivo"_s;
    QTest::newRow("filter es") << u"es"_s << QByteArray("FileDialog") << QByteArray("Filter") << u"Filtro"_s;
    QTest::newRow("filter en") << u"en"_s << QByteArray("FileDialog") << QByteArray("Filter") << u"Filter"_s;
    QTest::newRow("filter fr falls back") << u"fr"_s << QByteArray("FileDialog") << QByteArray("Filter") << u"Filter"_s;
    QTest::newRow("same text, other context")
        << u"es"_s << QByteArray("QFileDialog") << QByteArray("Filter") << QString();
    QTest::newRow("other text") << u"es"_s << QByteArray("FileDialog") << QByteArray("Cancel") << QString();
    QTest::newRow("no context") << u"es"_s << QByteArray() << QByteArray("Filter") << QString();
}

void TestLang::toolkitTexts()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);

    const ordalis::ToolkitTexts texts(language);
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.translate(context.isNull() ? nullptr : context.constData(), source.constData()), expected);
}

QTEST_GUILESS_MAIN(TestLang)
#include "tst_lang.moc"
