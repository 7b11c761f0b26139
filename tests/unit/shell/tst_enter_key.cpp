// Which keys click the button EnterKey names, and when it holds back.

#include "shell/enter_key.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace ordalis;

namespace {

// Stands in for a Quick Controls button: an item with a clicked signal.
class ClickableItem : public QQuickItem
{
    Q_OBJECT
signals:
    void clicked();
};

} // namespace

class TestEnterKey : public QObject
{
    Q_OBJECT

private slots:
    void keysThatClick_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("clicks");
        const int press = QEvent::KeyPress;
        QTest::newRow("Enter") << press << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true;
        QTest::newRow("keypad Enter") << press << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
        // Held down: one click, else the dialogs queued behind are answered too.
        QTest::newRow("Enter repeated") << press << int(Qt::Key_Return) << int(Qt::NoModifier) << true << false;
        // A press begun elsewhere (the page that opened the dialog on it).
        QTest::newRow("Enter released") << int(QEvent::KeyRelease) << int(Qt::Key_Return) << int(Qt::NoModifier)
                                        << false << false;
        QTest::newRow("Ctrl+Enter") << press << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("Shift+Enter") << press << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("Space") << press << int(Qt::Key_Space) << int(Qt::NoModifier) << false << false;
    }

    // Enter that reaches the scope clicks its button once and goes no
    // further; any other key passes by.
    void keysThatClick()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, clicks);
        QQuickItem scope;
        ClickableItem button;
        button.setParentItem(&scope);
        auto *enter = new EnterKey(&scope);
        enter->setClicks(&button);
        QSignalSpy clicked(&button, &ClickableItem::clicked);

        QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
        event.ignore();
        QCoreApplication::sendEvent(&scope, &event);
        QCOMPARE(clicked.size(), clicks ? 1 : 0);
        if (clicks)
            QVERIFY(event.isAccepted());
    }

    // A button the user cannot see or use is not clicked by its key, and
    // one that is gone leaves the key alone.
    void buttonThatCannotBeClicked()
    {
        QQuickItem scope;
        auto *button = new ClickableItem;
        button->setParentItem(&scope);
        auto *enter = new EnterKey(&scope);
        enter->setClicks(button);
        QSignalSpy clicked(button, &ClickableItem::clicked);
        const auto pressEnter = [&] {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&scope, &event);
        };

        button->setVisible(false);
        pressEnter();
        button->setVisible(true);
        button->setEnabled(false);
        pressEnter();
        QCOMPARE(clicked.size(), 0);
        button->setEnabled(true);
        pressEnter();
        QCOMPARE(clicked.size(), 1);

        delete button;
        QCOMPARE(enter->clicks(), nullptr);
        pressEnter();
    }
};

QTEST_MAIN(TestEnterKey)
#include "tst_enter_key.moc"
