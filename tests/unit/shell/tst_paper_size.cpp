/*
 * Checks how a default paper is chosen from the locale, in two halves. paperLocaleName picks the
 * locale name that decides, reading the variables through a function it is given, and
 * paperSizeForLocale turns such a name into a page size. An empty name, which the first gives when
 * no variable is set, is valid input for the second and means A4. Both work on what they are
 * passed here, so the tests leave the process environment alone.
 */
#include "desktop/paper_size.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;
using ordalis::paperLocaleName;
using ordalis::paperSizeForLocale;

class TestPaperSize : public QObject
{
    Q_OBJECT

private slots:
    void paperForLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("paper");

        const int a4 = QPageSize::A4;
        const int letter = QPageSize::Letter;
        QTest::newRow("Spain") << u"es_ES.UTF-8"_s << a4;
        QTest::newRow("United States") << u"en_US.UTF-8"_s << letter;
        QTest::newRow("Mexico") << u"es_MX.UTF-8"_s << letter;
        QTest::newRow("Canada, French") << u"fr_CA.UTF-8"_s << letter;
        QTest::newRow("Chile") << u"es_CL"_s << letter;
        QTest::newRow("Argentina") << u"es_AR.UTF-8"_s << a4;
        QTest::newRow("United Kingdom") << u"en_GB.UTF-8"_s << a4;
        // Neither the encoding after the dot nor the modifier after the @ may hide the country,
        // which is still MX.
        QTest::newRow("with a modifier") << u"es_MX.UTF-8@euro"_s << letter;
        // From this row on no known country can be read from the name, and the answer is A4. A
        // bare "en" is not taken for the United States.
        QTest::newRow("no country") << u"en"_s << a4;
        QTest::newRow("C") << u"C.UTF-8"_s << a4;
        QTest::newRow("POSIX") << u"POSIX"_s << a4;
        QTest::newRow("unset") << QString() << a4;
        QTest::newRow("not a locale") << u"xx_ZZ"_s << a4;
    }

    void paperForLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, paper);
        QCOMPARE(int(paperSizeForLocale(locale)), paper);
    }

    // The C library's order: LC_ALL over LC_PAPER over LANG, an empty one
    // as if unset.
    void localeThatDecides_data()
    {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcPaper");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");

        QTest::newRow("LC_ALL first") << u"en_US.UTF-8"_s << u"es_ES.UTF-8"_s << u"es_ES.UTF-8"_s << u"en_US.UTF-8"_s;
        QTest::newRow("LC_PAPER before LANG") << QString() << u"es_MX.UTF-8"_s << u"es_ES.UTF-8"_s << u"es_MX.UTF-8"_s;
        QTest::newRow("LANG last") << QString() << QString() << u"es_ES.UTF-8"_s << u"es_ES.UTF-8"_s;
        QTest::newRow("none") << QString() << QString() << QString() << QString();
    }

    void localeThatDecides()
    {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcPaper);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        // LC_MESSAGES is set in every row and must never be chosen; in the "none" row picking it
        // up would give en_US where an empty name is expected.
        const QHash<QString, QString> environment{
            {u"LC_ALL"_s, lcAll}, {u"LC_PAPER"_s, lcPaper}, {u"LANG"_s, lang}, {u"LC_MESSAGES"_s, u"en_US"_s}};
        QCOMPARE(paperLocaleName([&](const char *name) { return environment.value(QString::fromLatin1(name)); }),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestPaperSize)
#include "tst_paper_size.moc"
