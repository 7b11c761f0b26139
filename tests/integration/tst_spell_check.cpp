// Spell-check as the user types in a page's field, in the app's language:
// a misspelt word typed on the keyboard gets the engine's red mark, the
// app's context menu offers the dictionary's proposals first (a click puts
// one in place) and "add to the dictionary", after which the word is right,
// in this run and the next.
#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "web/spell_check.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// The field's place in the page, in its pixels.
const QRect kField(10, 10, 320, 44);

QString langText(const char *key)
{
    return Lang::t(QString::fromLatin1(key), AppLocale::appLanguage());
}

struct Misspelling
{
    QByteArray typed;
    QString proposal;
};

// A word the language's dictionary does not know, and one of its proposals.
Misspelling misspellingOfTheLanguage()
{
    if (AppLocale::appLanguage() == u"es"_s)
        return {"tambien", u"también"_s};
    return {"appointmnt", u"appointment"_s};
}

} // namespace

class SpellCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        QTRY_VERIFY_WITH_TIMEOUT((m_menu = m_app.find(u"pageContextMenu"_s)), kSlow);
        m_view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        const QString script = uR"((function () {
  var f = document.createElement('input');
  f.id = 'campo';
  f.setAttribute('spellcheck', 'true');
  f.style.cssText = 'position:fixed;left:%1px;top:%2px;width:%3px;height:%4px;font-size:20px;padding:0 8px;'
    + 'border:1px solid #888;background:#fff;color:#000;z-index:2147483647';
  document.body.appendChild(f);
  return true;
})())"_s.arg(kField.left())
                                   .arg(kField.top())
                                   .arg(kField.width())
                                   .arg(kField.height());
        QVERIFY(m_app.runScript(u"exploreWebView"_s, script).value.toBool());
    }

    void cleanup()
    {
        if (m_menu->property("visible").toBool())
            QMetaObject::invokeMethod(m_menu, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!m_menu->property("visible").toBool(), 5000);
    }

    // The engine marks the word as the user types it; the app's menu shows
    // the proposal first and "add to the dictionary"; the proposal replaces
    // the word.
    void misspeltWordIsMarkedAndReplaced()
    {
        const Misspelling word = misspellingOfTheLanguage();
        typeIntoTheField(word.typed + ' ');
        QTRY_VERIFY_WITH_TIMEOUT(markPixels() > 10, 10000);
        QVERIFY(m_app.saveScreenshot(u"spell-check-mark-"_s + AppLocale::appLanguage()));

        rightClickTheWord();
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        // The proposals first, the one expected among them.
        const QStringList labels = shownLabels();
        const qsizetype add = labels.indexOf(langText("menu_add_to_dictionary"));
        QVERIFY2(add > 0 && labels.mid(0, add).contains(word.proposal), qPrintable(labels.join(u" | "_s)));
        const QStringList editing{langText("menu_cut"), langText("menu_copy"), langText("menu_paste"),
                                  langText("menu_select_all")};
        QCOMPARE(labels.mid(labels.size() - 5), QStringList{langText("menu_add_to_dictionary")} + editing);
        QVERIFY(m_app.saveScreenshot(u"spell-check-"_s + AppLocale::appLanguage()));

        QVERIFY(m_app.chooseMenuEntry(m_menu, word.proposal));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"document.getElementById('campo').value"_s,
                                         word.proposal + u' ', 5000),
                 word.proposal + u' ');
        QTRY_COMPARE_WITH_TIMEOUT(markPixels(), 0, 5000);
    }

    // A word the user adds is right from then on: its mark goes, the same
    // word typed again gets none, and the word is kept for the next run.
    void addedWordIsRight()
    {
        const QString word = u"Ordalisia"_s;
        typeIntoTheField(word.toUtf8() + ' ');
        QTRY_VERIFY_WITH_TIMEOUT(markPixels() > 10, 10000);
        rightClickTheWord();
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        QSignalSpy applied(&SpellCheck::instance(), &SpellCheck::wordsApplied);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_add_to_dictionary")));
        QVERIFY(m_app.waitForLineSince(mark, u"CORRECTOR: palabra añadida: "_s + word, 5000));
        QTRY_VERIFY2_WITH_TIMEOUT(applied.size() == 1, qPrintable(m_app.lastLines()), 10000);
        QVERIFY(SpellCheck::instance().addedWords().contains(word));
        QFile kept(SpellCheck::instance().wordsFile());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(kept.readAll()).split(u'\n').contains(word));

        // Typed afresh, the word is not marked.
        typeIntoTheField(word.toUtf8() + ' ' + word.toUtf8() + ' ');
        QTest::qWait(1500);
        QCOMPARE(markPixels(), 0);
        rightClickTheWord();
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        QCOMPARE(shownLabels(), (QStringList{langText("menu_cut"), langText("menu_copy"), langText("menu_paste"),
                                             langText("menu_select_all")}));
    }

private:
    // Empties the field, clicks into it and types text on the keyboard.
    void typeIntoTheField(const QByteArray &text)
    {
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"document.getElementById('campo').value = ''; true"_s)
                    .value.toBool());
        m_app.clickAt(toWindow(kField.topLeft() + QPoint(kField.width() - 20, kField.height() / 2)));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"String(document.activeElement.id)"_s, u"campo"_s, 5000),
                 u"campo"_s);
        for (const char c : text)
            QTest::keyClick(m_app.window(), c);
    }

    QPoint toWindow(QPoint pagePoint) const
    {
        return m_view->mapToScene(QPointF(pagePoint) * m_view->property("zoomFactor").toDouble()).toPoint();
    }

    // On the first word of the field.
    void rightClickTheWord()
    {
        QTest::mouseClick(m_app.window(), Qt::RightButton, Qt::NoModifier,
                          toWindow(kField.topLeft() + QPoint(30, kField.height() / 2)));
    }

    // Red pixels of the engine's wavy underline in the field's lower half.
    int markPixels() const
    {
        const QImage shot = m_app.window()->grabWindow();
        const QRect area(toWindow(kField.topLeft() + QPoint(2, kField.height() / 2)),
                         toWindow(kField.bottomRight() - QPoint(2, 2)));
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio());
                count += c.red() > 170 && c.green() < 110 && c.blue() < 110;
            }
        }
        return count;
    }

    QStringList shownLabels() const
    {
        QStringList labels;
        for (const QQuickItem *item : popupMenuItems(m_menu)) {
            if (item && item->isVisible())
                labels.append(item->property("text").toString());
        }
        return labels;
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
    QObject *m_menu = nullptr;
    QQuickItem *m_view = nullptr;
};

ORDALIS_INTEGRATION_MAIN(SpellCheckTest)
#include "tst_spell_check.moc"
