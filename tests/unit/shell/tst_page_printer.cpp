// Saving the page as a PDF: who may open the save dialog and when, what
// name it suggests, and what the view is asked to write.
#include "base/console.h"
#include "desktop/page_printer.h"

#include <QSignalSpy>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class PagePrinterTest : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"Barbería Sur"_s << u"es"_s << u"Barbería Sur.pdf"_s;
        QTest::newRow("separators") << u"Citas / hoy: 10:00"_s << u"es"_s << u"Citas hoy 10 00.pdf"_s;
        QTest::newRow("controls") << u"a\nb\tc\u2028d"_s << u"es"_s << u"a b c d.pdf"_s;
        QTest::newRow("hidden file") << u"..profile"_s << u"en"_s << u"profile.pdf"_s;
        QTest::newRow("only dots") << u"../.."_s << u"en"_s << u"page.pdf"_s;
        QTest::newRow("empty, es") << QString() << u"es"_s << u"página.pdf"_s;
        QTest::newRow("blank, en") << u"   "_s << u"en"_s << u"page.pdf"_s;
        QTest::newRow("long") << QString(300, u'x') << u"es"_s
                              << QString(PagePrinter::kMaxNameLength, u'x') + u".pdf"_s;
        // Cut between the halves of an emoji: the half goes.
        QTest::newRow("cut in a pair") << QString(PagePrinter::kMaxNameLength - 1, u'x') + u"😀"_s << u"es"_s
                                       << QString(PagePrinter::kMaxNameLength - 1, u'x') + u".pdf"_s;
    }

    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(QString, name);
        QCOMPARE(PagePrinter::fileNameFor(title, language), name);
    }

    void whoMayOpenTheDialog_data()
    {
        // Steps: 'u' Ctrl+P, 'g' window.print() after a click, 'n' window.print()
        // alone, 's' the dialog saved, 'c' cancelled.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("refusalLines");
        QTest::newRow("Ctrl+P") << u"u"_s << 1 << 0;
        QTest::newRow("print after a click") << u"g"_s << 1 << 0;
        QTest::newRow("print alone") << u"n"_s << 0 << 1;
        QTest::newRow("print alone in a loop: one line") << u"nnnnnnnnnn"_s << 0 << 1;
        QTest::newRow("loop while the dialog is up") << u"gggggnnnnn"_s << 1 << 1;
        QTest::newRow("Ctrl+P while up") << u"uu"_s << 1 << 1;
        QTest::newRow("again after cancel") << u"gcg"_s << 2 << 0;
        QTest::newRow("again after save") << u"usu"_s << 2 << 0;
        QTest::newRow("refusals, dialog, refusals: two lines") << u"nnucnn"_s << 1 << 2;
    }

    void whoMayOpenTheDialog()
    {
        QFETCH(QString, steps);
        QFETCH(int, dialogs);
        QFETCH(int, refusalLines);
        PagePrinter printer;
        printer.setFolder(QUrl::fromLocalFile(u"/tmp"_s));
        QObject view;
        QSignalSpy opened(&printer, &PagePrinter::dialogRequested);
        ConsoleCapture console;
        for (const QChar step : steps) {
            switch (step.unicode()) {
            case 'u':
                printer.requestByUser(&view, u"Título"_s);
                break;
            case 'g':
                printer.requestByPage(&view, u"Título"_s, true);
                break;
            case 'n':
                printer.requestByPage(&view, u"Título"_s, false);
                break;
            case 's':
                printer.save(QUrl::fromLocalFile(u"/tmp/x.pdf"_s));
                break;
            case 'c':
                printer.cancel();
                break;
            }
        }
        QCOMPARE(opened.size(), dialogs);
        QCOMPARE(console.linesContaining(u"IMPRIMIR RECHAZADO"_s).size(), refusalLines);
    }

    void savesWhereTheUserChose()
    {
        PagePrinter printer;
        printer.setLanguage(u"es"_s);
        printer.setFolder(QUrl::fromLocalFile(u"/home/ana/Documentos"_s));
        QObject view;
        QSignalSpy print(&printer, &PagePrinter::printRequested);
        printer.requestByUser(&view, u"Mis citas"_s);
        QVERIFY(printer.isDialogOpen());
        QCOMPARE(printer.suggestedFile(), QUrl::fromLocalFile(u"/home/ana/Documentos/Mis citas.pdf"_s));
        printer.save(QUrl::fromLocalFile(u"/tmp/citas.pdf"_s));
        QVERIFY(!printer.isDialogOpen());
        QCOMPARE(print.size(), 1);
        QCOMPARE(print.at(0).at(0).value<QObject *>(), &view);
        QCOMPARE(print.at(0).at(1).toString(), u"/tmp/citas.pdf"_s);
        // A second answer to the same dialog is none.
        printer.save(QUrl::fromLocalFile(u"/tmp/otra.pdf"_s));
        QCOMPARE(print.size(), 1);
    }

    void nothingWrittenWithoutAPlaceOrAPage_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<bool>("pageGone");
        QTest::newRow("not a local file") << QUrl(u"https://x.test/a.pdf"_s) << false;
        QTest::newRow("empty") << QUrl() << false;
        QTest::newRow("page gone meanwhile") << QUrl::fromLocalFile(u"/tmp/a.pdf"_s) << true;
    }

    void nothingWrittenWithoutAPlaceOrAPage()
    {
        QFETCH(QUrl, target);
        QFETCH(bool, pageGone);
        PagePrinter printer;
        auto view = std::make_unique<QObject>();
        QSignalSpy print(&printer, &PagePrinter::printRequested);
        printer.requestByUser(view.get(), u"t"_s);
        if (pageGone)
            view.reset();
        ConsoleCapture console;
        printer.save(target);
        QCOMPARE(print.size(), 0);
        QVERIFY(!printer.isDialogOpen());
        QCOMPARE(console.linesContaining(u"IMPRIMIR"_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(PagePrinterTest)
#include "tst_page_printer.moc"
