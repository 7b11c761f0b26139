// Where the keyboard goes as an overlay closes: back to what had it before
// the overlay opened, also through an overlay opened from another one.

#include "shell/focus_return.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace ordalis;

class TestFocusReturn : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        QQuickItem *root = m_window->contentItem();
        m_page = focusable(root);
        m_menu = overlayOf(root, m_menuEntry);
        m_sheet = overlayOf(root, m_sheetSwitch);
        m_menuReturn.setOverlay(m_menu);
        m_sheetReturn.setOverlay(m_sheet);
        m_page->forceActiveFocus();
        QCOMPARE(m_window->activeFocusItem(), m_page);
    }

    void cleanup()
    {
        m_menuReturn.setOverlay(nullptr);
        m_sheetReturn.setOverlay(nullptr);
        m_window.reset();
    }

    void backWhereItWasOnClosing()
    {
        open(m_menuReturn, m_menu, m_menuEntry);
        // Opened again while open: what it keeps is still the page.
        m_menuReturn.take();
        close(m_menuReturn, m_menu);
        QCOMPARE(m_window->activeFocusItem(), m_page);
    }

    // The sheet opened from the menu's entry: the menu closing leaves the
    // keyboard in the sheet, the sheet closing gives it to the page.
    void throughAnOverlayOpenedFromAnother()
    {
        open(m_menuReturn, m_menu, m_menuEntry);
        open(m_sheetReturn, m_sheet, m_sheetSwitch);
        close(m_menuReturn, m_menu);
        QCOMPARE(m_window->activeFocusItem(), m_sheetSwitch);
        close(m_sheetReturn, m_sheet);
        QCOMPARE(m_window->activeFocusItem(), m_page);
    }

    // What had it left sight meanwhile (its page closed): the keyboard is
    // not handed to something no one sees.
    void notToWhatIsGone()
    {
        open(m_menuReturn, m_menu, m_menuEntry);
        m_page->setVisible(false);
        close(m_menuReturn, m_menu);
        QVERIFY(m_window->activeFocusItem() != m_page);
    }

private:
    static QQuickItem *focusable(QQuickItem *parent)
    {
        auto *item = new QQuickItem(parent);
        item->setFlag(QQuickItem::ItemIsFocusScope);
        item->setActiveFocusOnTab(true);
        return item;
    }

    static QQuickItem *overlayOf(QQuickItem *parent, QQuickItem *&control)
    {
        auto *overlay = focusable(parent);
        overlay->setVisible(false);
        control = focusable(overlay);
        return overlay;
    }

    static void open(FocusReturn &focusReturn, QQuickItem *overlay, QQuickItem *control)
    {
        focusReturn.take();
        overlay->setVisible(true);
        control->forceActiveFocus();
    }

    static void close(FocusReturn &focusReturn, QQuickItem *overlay)
    {
        overlay->setVisible(false);
        focusReturn.giveBack();
    }

    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_page = nullptr;
    QQuickItem *m_menu = nullptr;
    QQuickItem *m_menuEntry = nullptr;
    QQuickItem *m_sheet = nullptr;
    QQuickItem *m_sheetSwitch = nullptr;
    FocusReturn m_menuReturn;
    FocusReturn m_sheetReturn;
};

QTEST_MAIN(TestFocusReturn)
#include "tst_focus_return.moc"
