// The find bar's state: which view it searches, what it asks the views to
// do, which answers count, and the "3 de 12" it shows.
#include "desktop/find_in_page.h"

#include <QSignalSpy>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class FindInPageTest : public QObject
{
    Q_OBJECT

private:
    // The searches asked for, as "view:text:forward|backward".
    struct Requests
    {
        explicit Requests(FindInPage &find)
        {
            QObject::connect(&find, &FindInPage::findRequested, &find,
                             [this](QObject *view, const QString &text, bool backward) {
                                 seen << view->objectName() + u':' + text + (backward ? u":back"_s : u":fwd"_s);
                             });
        }
        QStringList take() { return std::exchange(seen, {}); }
        QStringList seen;
    };

    QObject m_tab;
    QObject m_page;

private slots:
    void initTestCase()
    {
        m_tab.setObjectName(u"tab"_s);
        m_page.setObjectName(u"page"_s);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("es") << u"cita"_s << true << 3 << 12 << u"es"_s << u"3 de 12"_s;
        QTest::newRow("en") << u"cita"_s << true << 3 << 12 << u"en"_s << u"3 of 12"_s;
        QTest::newRow("none, es") << u"cita"_s << true << 0 << 0 << u"es"_s << u"Sin resultados"_s;
        QTest::newRow("none, en") << u"cita"_s << true << 0 << 0 << u"en"_s << u"No results"_s;
        QTest::newRow("no answer yet") << u"cita"_s << false << 0 << 0 << u"es"_s << QString();
        QTest::newRow("nothing to find") << QString() << true << 1 << 2 << u"es"_s << QString();
        QTest::newRow("active held in range") << u"cita"_s << true << 0 << 4 << u"en"_s << u"1 of 4"_s;
        QTest::newRow("other language") << u"cita"_s << true << 2 << 2 << u"fr"_s << u"2 of 2"_s;
    }

    void labels()
    {
        QFETCH(QString, text);
        QFETCH(bool, answered);
        QFETCH(int, active);
        QFETCH(int, count);
        QFETCH(QString, language);
        QFETCH(QString, label);
        QCOMPARE(FindInPage::labelFor(text, answered, active, count, language), label);
    }

    void searchesTheViewOnShowAndClearsOnClose()
    {
        FindInPage find;
        find.setLanguage(u"es"_s);
        Requests requests(find);
        QSignalSpy focus(&find, &FindInPage::focusRequested);

        // No page on show: nothing to open on.
        find.show();
        QVERIFY(!find.isOpen());

        find.setViewOnShow(&m_tab);
        find.show();
        QVERIFY(find.isOpen());
        QCOMPARE(focus.size(), 1);
        QCOMPARE(requests.take(), QStringList());

        find.setText(u"cita"_s);
        QCOMPARE(requests.take(), QStringList{u"tab:cita:fwd"_s});
        QCOMPARE(find.matchLabel(), QString());
        find.reportResult(&m_tab, 1, 12);
        QCOMPARE(find.matchLabel(), u"1 de 12"_s);

        find.findNext();
        find.findPrevious();
        QCOMPARE(requests.take(), (QStringList{u"tab:cita:fwd"_s, u"tab:cita:back"_s}));

        // A new text: the old count goes until the view answers.
        find.setText(u"citas"_s);
        QCOMPARE(find.matchLabel(), QString());
        QCOMPARE(requests.take(), QStringList{u"tab:citas:fwd"_s});

        // Emptied: the highlight goes, no count.
        find.setText(QString());
        QCOMPARE(requests.take(), QStringList{u"tab::fwd"_s});
        find.findNext();
        QCOMPARE(requests.take(), QStringList());

        find.setText(u"cita"_s);
        requests.take();
        find.close();
        QVERIFY(!find.isOpen());
        QCOMPARE(requests.take(), QStringList{u"tab::fwd"_s});
        QCOMPARE(find.matchLabel(), QString());
        // Steps of a closed bar do nothing.
        find.findNext();
        QCOMPARE(requests.take(), QStringList());

        // Opened again: the last text is searched at once.
        find.show();
        QCOMPARE(requests.take(), QStringList{u"tab:cita:fwd"_s});
        QCOMPARE(focus.size(), 2);
    }

    // Only the searched view's answers to an open bar count.
    void answersOfOtherViewsAreIgnored()
    {
        FindInPage find;
        find.setLanguage(u"en"_s);
        find.setViewOnShow(&m_tab);
        find.reportResult(&m_tab, 1, 3); // closed
        QCOMPARE(find.matchCount(), 0);
        find.show();
        find.setText(u"x"_s);
        find.reportResult(&m_page, 2, 9);
        find.reportResult(nullptr, 2, 9);
        QCOMPARE(find.matchLabel(), QString());
        find.reportResult(&m_tab, 2, 3);
        QCOMPARE(find.matchLabel(), u"2 of 3"_s);
        // A negative count from a confused view is none.
        find.reportResult(&m_tab, -4, -1);
        QCOMPARE(find.matchLabel(), u"No results"_s);
    }

    // Another page coming on show (a page pushed, another tab) closes the
    // bar and clears the page it searched.
    void anotherPageOnShowCloses()
    {
        FindInPage find;
        Requests requests(find);
        find.setViewOnShow(&m_tab);
        find.show();
        find.setText(u"x"_s);
        requests.take();
        find.setViewOnShow(&m_page);
        QVERIFY(!find.isOpen());
        QCOMPARE(requests.take(), QStringList{u"tab::fwd"_s});
        find.show();
        QCOMPARE(requests.take(), QStringList{u"page:x:fwd"_s});
    }

    // The searched page gone (its view deleted): the bar closes.
    void searchedViewGone()
    {
        FindInPage find;
        auto view = std::make_unique<QObject>();
        view->setObjectName(u"gone"_s);
        find.setViewOnShow(view.get());
        find.show();
        view.reset();
        find.setText(u"x"_s);
        QVERIFY(!find.isOpen());
    }
};

QTEST_GUILESS_MAIN(FindInPageTest)
#include "tst_find_in_page.moc"
