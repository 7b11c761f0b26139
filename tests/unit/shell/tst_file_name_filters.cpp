// A file field's accepted types as the file dialog's filters.
#include "desktop/file_name_filters.h"

#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class FileNameFiltersTest : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data()
    {
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing accepted") << QStringList() << QStringList();
        QTest::newRow("an extension") << QStringList{u".pdf"_s} << QStringList{u"*.pdf"_s};
        QTest::newRow("extensions, any case, blanks, repeats")
            << QStringList{u" .PDF"_s, u".ics "_s, u".pdf"_s} << QStringList{u"*.pdf"_s, u"*.ics"_s};
        QTest::newRow("double extension") << QStringList{u".tar.gz"_s} << QStringList{u"*.tar.gz"_s};
        QTest::newRow("a type") << QStringList{u"application/pdf"_s} << QStringList{u"*.pdf"_s};
        QTest::newRow("a type in capitals") << QStringList{u"Text/Calendar"_s} << QStringList{u"*.vcs"_s, u"*.ics"_s};
        QTest::newRow("type and extension, no repeat")
            << QStringList{u"application/pdf"_s, u".pdf"_s, u".jpg"_s} << QStringList{u"*.pdf"_s, u"*.jpg"_s};
        // Broken or hostile entries would end the filter's brackets or
        // match every file: left out.
        QTest::newRow("unknown type") << QStringList{u"application/x-nada-de-nada"_s} << QStringList();
        QTest::newRow("not a type") << QStringList{u"pdf"_s, u"/"_s, u"image/"_s, u"/png"_s} << QStringList();
        QTest::newRow("brackets and blanks")
            << QStringList{u".pdf) (*"_s, u".p df"_s, u".*"_s, u"."_s, u".pdf;*"_s} << QStringList();
        QTest::newRow("path in an extension") << QStringList{u"./../x"_s, u"./etc"_s} << QStringList();
    }

    void patterns()
    {
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, expected);
        QCOMPARE(acceptedFilePatterns(accepted), expected);
    }

    // "image/*": every image type the system knows, nothing else.
    void familyOfTypes()
    {
        QStringList images = acceptedFilePatterns({u"image/*"_s});
        for (const QString &pattern : {u"*.png"_s, u"*.jpg"_s, u"*.jpeg"_s, u"*.gif"_s, u"*.webp"_s})
            QVERIFY2(images.contains(pattern), qPrintable(pattern));
        QVERIFY(!images.contains(u"*.pdf"_s));
        QVERIFY(!images.contains(u"*"_s));
        QCOMPARE(images.removeDuplicates(), 0);
    }

    // A page's flood of entries: the first patterns, each once, up to the
    // bound; entries past the ones read are not looked at.
    void floodIsBounded_data()
    {
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("expected");

        QStringList repeated;
        QStringList firstDistinct;
        for (int i = 0; i < 40000; ++i)
            repeated.append(u".e%1"_s.arg(i % 20000));
        for (int i = 0; i < kMaxAcceptedPatterns; ++i)
            firstDistinct.append(u"*.e%1"_s.arg(i));
        QTest::newRow("many extensions, each twice") << repeated << firstDistinct;

        QStringList sameTwice(kMaxAcceptedEntries - 1, u"IMAGE/PNG"_s);
        sameTwice.append(u".pdf"_s);
        QTest::newRow("one type many times, then another within the entries read")
            << sameTwice << QStringList{u"*.png"_s, u"*.pdf"_s};

        QStringList unusable(kMaxAcceptedEntries, u"application/x-nada"_s);
        unusable.append(u".pdf"_s);
        QTest::newRow("past the entries read") << unusable << QStringList();
        unusable.removeAt(0);
        QTest::newRow("the last entry read") << unusable << QStringList{u"*.pdf"_s};
    }

    void floodIsBounded()
    {
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, expected);
        QCOMPARE(acceptedFilePatterns(accepted), expected);
    }

    void filters_data()
    {
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("es") << QStringList{u".pdf"_s, u"image/png"_s} << u"es"_s
                            << QStringList{u"Archivos admitidos (*.pdf *.png)"_s, u"Todos los archivos (*)"_s};
        QTest::newRow("en") << QStringList{u".pdf"_s} << u"en"_s
                            << QStringList{u"Accepted files (*.pdf)"_s, u"All files (*)"_s};
        QTest::newRow("nothing accepted: every file")
            << QStringList() << u"es"_s << QStringList{u"Todos los archivos (*)"_s};
        QTest::newRow("nothing usable: every file")
            << QStringList{u"application/x-nada"_s} << u"en"_s << QStringList{u"All files (*)"_s};
    }

    void filters()
    {
        QFETCH(QStringList, accepted);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        QCOMPARE(fileDialogNameFilters(accepted, language), expected);
    }
};

QTEST_GUILESS_MAIN(FileNameFiltersTest)
#include "tst_file_name_filters.moc"
