// The app-wide queue of script dialogs, and what it covers.

#include "base/app_locale.h"
#include "base/lang.h"
#include "shell/app_navigator.h"
#include "shell/app_share_sheet.h"
#include "shell/js_dialogs.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class TestJsDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Dialogs from two pages wait for each other; each shows its own texts
    // and is answered exactly once, by whichever way it is closed.
    void queuedDialogsShowTheirOwnTextsAndAnswerOnce()
    {
        JsDialogs &dialogs = JsDialogs::instance();
        QSignalSpy shown(&dialogs, &JsDialogs::currentChanged);
        QList<JsDialogAnswer> confirmAnswers;
        QList<JsDialogAnswer> promptAnswers;
        dialogs.present({JsDialogKind::Confirm, u"¿Borrar?"_s, QString(), {}, false, {}, {}}, true,
                        [&](const JsDialogAnswer &a) { confirmAnswers.append(a); });
        dialogs.present({JsDialogKind::Prompt, u"¿Nombre?"_s, u"Ana"_s, {}, false, {}, {}}, false,
                        [&](const JsDialogAnswer &a) { promptAnswers.append(a); });
        QCOMPARE(shown.size(), 1); // the prompt waits
        QCOMPARE(dialogs.message(), u"¿Borrar?"_s);
        QVERIFY(!AppNavigator::instance().tabsAreTopMost());

        dialogs.answer(false);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(confirmAnswers.size(), 1);
        QVERIFY(!confirmAnswers[0].accepted);
        QCOMPARE(dialogs.message(), u"¿Nombre?"_s);
        QCOMPARE(dialogs.defaultText(), u"Ana"_s);
        QCOMPARE(dialogs.kind(), int(JsDialogs::Prompt));
        QVERIFY(promptAnswers.isEmpty());

        dialogs.answer(true, u"Eva"_s);
        QCOMPARE(promptAnswers.size(), 1);
        QCOMPARE(promptAnswers[0].text, u"Eva"_s);
        QVERIFY(!dialogs.isOpen());
        // A stray answer with nothing open reaches nobody.
        dialogs.answer(true);
        QCOMPARE(confirmAnswers.size(), 1);
        QCOMPARE(promptAnswers.size(), 1);
        QVERIFY(AppNavigator::instance().tabsAreTopMost());
    }

    void buttonsFollowThePageKind_data()
    {
        QTest::addColumn<bool>("tabPage");
        QTest::addColumn<QColor>("color");
        QTest::newRow("tab page: red") << true << QColor(0xE3, 0x12, 0x0B);
        QTest::newRow("pushed page: black") << false << QColor(Qt::black);
    }

    void buttonsFollowThePageKind()
    {
        QFETCH(bool, tabPage);
        QFETCH(QColor, color);
        JsDialogs &dialogs = JsDialogs::instance();
        dialogs.present({JsDialogKind::Alert, u"Hecho"_s, QString(), {}, false, {}, {}}, /*enterAccepts=*/tabPage, {});
        QCOMPARE(dialogs.buttonColor(), color);
        dialogs.answer(true);
    }

    // A foreign document's dialog is named by its origin, as its title
    // shows; the service's own by the kind of question.
    void accessibleTitle_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("key");
        QTest::newRow("alert") << int(JsDialogKind::Alert) << QString() << u"a11y_alert"_s;
        QTest::newRow("confirm") << int(JsDialogKind::Confirm) << QString() << u"a11y_confirm"_s;
        QTest::newRow("prompt") << int(JsDialogKind::Prompt) << QString() << u"a11y_prompt"_s;
        QTest::newRow("foreign confirm") << int(JsDialogKind::Confirm) << u"https://ads.example"_s << QString();
    }

    void accessibleTitle()
    {
        QFETCH(int, kind);
        QFETCH(QString, origin);
        QFETCH(QString, key);
        JsDialogs &dialogs = JsDialogs::instance();
        QVERIFY(dialogs.accessibleTitle().isEmpty());
        dialogs.present({JsDialogKind(kind), u"¿Seguro?"_s, QString(), origin, false, {}, {}}, true, {});
        const QString expected = key.isEmpty() ? origin : Lang::t(key, AppLocale::appLanguage());
        QVERIFY(!expected.isEmpty() && expected != key);
        QCOMPARE(dialogs.accessibleTitle(), expected);
        dialogs.answer(true);
        QVERIFY(dialogs.accessibleTitle().isEmpty());
    }

    // The share sheet covers the tabs too: a link followed meanwhile loads
    // in place instead of pushing a page under the sheet.
    void shareSheetCoversTheTabs()
    {
        AppShareSheet &sheet = AppShareSheet::instance();
        QVERIFY(AppNavigator::instance().tabsAreTopMost());
        sheet.shareUri(QUrl(u"https://turnos.example/n/1"_s), {}, {});
        QVERIFY(sheet.isOpen());
        QVERIFY(!AppNavigator::instance().tabsAreTopMost());
        sheet.close();
        QVERIFY(AppNavigator::instance().tabsAreTopMost());
    }
};

QTEST_MAIN(TestJsDialogs)
#include "tst_js_dialogs.moc"
