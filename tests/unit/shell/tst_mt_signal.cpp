#include "base/mt_signal.h"
#include "base/shared_signals.h"

#include <QString>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using ordalis::MtSignal;
using ordalis::NullableString;
using ordalis::ScopedListener;

class TestMtSignal : public QObject
{
    Q_OBJECT

private slots:
    void setNotifiesOnlyOnChange_data();
    void setNotifiesOnlyOnChange();
    void listenersRunInOrderAndSeeNewValue();
    void removalGoesByIdentity();
    void listenerRemovedDuringNotificationIsSkipped();
    void listenerAddedDuringNotificationWaitsForNextChange();
    void bumpCountsEvents();
    void nullableStringSignal_data();
    void nullableStringSignal();
    void scopedListenerUnsubscribes();
    void scopedListenerMoveKeepsOneSubscription();
    void scopedListenerMayOutliveItsSignal();
};

void TestMtSignal::setNotifiesOnlyOnChange_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("newValue");
    QTest::addColumn<int>("expectedCalls");

    QTest::newRow("equal value") << 5 << 5 << 0;
    QTest::newRow("different value") << 5 << 6 << 1;
    QTest::newRow("back to zero") << 5 << 0 << 1;
}

void TestMtSignal::setNotifiesOnlyOnChange()
{
    QFETCH(int, initial);
    QFETCH(int, newValue);
    QFETCH(int, expectedCalls);

    MtSignal<int> signal{initial};
    int calls = 0;
    signal.addListener([&] { ++calls; });
    signal.set(newValue);
    QCOMPARE(calls, expectedCalls);
    QCOMPARE(signal.value(), newValue);
}

void TestMtSignal::listenersRunInOrderAndSeeNewValue()
{
    MtSignal<int> signal{0};
    std::vector<QString> seen;
    signal.addListener([&] { seen.push_back(u"a=%1"_s.arg(signal.value())); });
    signal.addListener([&] { seen.push_back(u"b=%1"_s.arg(signal.value())); });
    signal.addListener([&] { seen.push_back(u"c=%1"_s.arg(signal.value())); });

    signal.set(7);
    const std::vector<QString> expected{u"a=7"_s, u"b=7"_s, u"c=7"_s};
    QCOMPARE(seen, expected);
}

void TestMtSignal::removalGoesByIdentity()
{
    MtSignal<int> signal{0};
    int calls = 0;
    const auto count = [&] { ++calls; };
    // The same callable added twice is two listeners; removing one keeps the other.
    const ordalis::ListenerId first = signal.addListener(count);
    signal.addListener(count);
    QCOMPARE(signal.listenerCount(), 2u);

    signal.removeListener(first);
    signal.set(1);
    QCOMPARE(calls, 1);

    // Removing an id twice, or one never handed out, leaves the others alone.
    signal.removeListener(first);
    signal.removeListener(9999);
    signal.set(2);
    QCOMPARE(calls, 2);
}

void TestMtSignal::listenerRemovedDuringNotificationIsSkipped()
{
    MtSignal<int> signal{0};
    std::vector<QString> seen;
    ordalis::ListenerId second = 0;
    signal.addListener([&] {
        seen.push_back(u"first"_s);
        signal.removeListener(second);
    });
    second = signal.addListener([&] { seen.push_back(u"second"_s); });
    signal.addListener([&] { seen.push_back(u"third"_s); });

    signal.set(1);
    QCOMPARE(seen, (std::vector<QString>{u"first"_s, u"third"_s}));

    seen.clear();
    signal.set(2);
    QCOMPARE(seen, (std::vector<QString>{u"first"_s, u"third"_s}));
}

void TestMtSignal::listenerAddedDuringNotificationWaitsForNextChange()
{
    MtSignal<int> signal{0};
    int lateCalls = 0;
    bool added = false;
    signal.addListener([&] {
        if (!added) {
            added = true;
            signal.addListener([&] { ++lateCalls; });
        }
    });

    signal.set(1);
    QCOMPARE(lateCalls, 0);
    signal.set(2);
    QCOMPARE(lateCalls, 1);
}

void TestMtSignal::bumpCountsEvents()
{
    MtSignal<int> signal{0};
    int calls = 0;
    signal.addListener([&] { ++calls; });
    signal.bump();
    signal.bump();
    signal.bump();
    QCOMPARE(signal.value(), 3);
    QCOMPARE(calls, 3);
}

void TestMtSignal::nullableStringSignal_data()
{
    QTest::addColumn<bool>("initialSet");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("nextSet");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("expectedCalls");

    const QString url = u"https://www.ordalis.app/perfil/turno.php?id=4"_s;
    QTest::newRow("same URL") << true << url << true << url << 0;
    QTest::newRow("none to none") << false << QString() << false << QString() << 0;
    QTest::newRow("none to URL") << false << QString() << true << url << 1;
    QTest::newRow("URL to none") << true << url << false << QString() << 1;
    QTest::newRow("URL to other URL") << true << url << true << (url + u"5"_s) << 1;
    // An empty string is a value, not "none".
    QTest::newRow("none to empty") << false << QString() << true << QString() << 1;
}

void TestMtSignal::nullableStringSignal()
{
    QFETCH(bool, initialSet);
    QFETCH(QString, initial);
    QFETCH(bool, nextSet);
    QFETCH(QString, next);
    QFETCH(int, expectedCalls);

    MtSignal<NullableString> signal{initialSet ? NullableString(initial) : std::nullopt};
    int calls = 0;
    signal.addListener([&] { ++calls; });
    const NullableString nextValue = nextSet ? NullableString(next) : std::nullopt;
    signal.set(nextValue);
    QCOMPARE(calls, expectedCalls);
    QCOMPARE(signal.value(), nextValue);
}

void TestMtSignal::scopedListenerUnsubscribes()
{
    MtSignal<int> signal{0};
    int calls = 0;
    {
        ScopedListener<int> listener(signal, [&] { ++calls; });
        QCOMPARE(signal.listenerCount(), 1u);
        signal.bump();
        QCOMPARE(calls, 1);
    }
    QCOMPARE(signal.listenerCount(), 0u);
    signal.bump();
    QCOMPARE(calls, 1);

    // A listener owned by a component that is disposed inside a notification.
    auto owned = std::make_unique<ScopedListener<int>>(signal, [&] { ++calls; });
    signal.addListener([&] { owned.reset(); });
    signal.bump();
    QCOMPARE(calls, 2);
    QCOMPARE(signal.listenerCount(), 1u);
}

void TestMtSignal::scopedListenerMoveKeepsOneSubscription()
{
    MtSignal<int> signal{0};
    int oldCalls = 0;
    int newCalls = 0;

    ScopedListener<int> holder(signal, [&] { ++oldCalls; });
    // Replacing the held listener unsubscribes the old one.
    holder = ScopedListener<int>(signal, [&] { ++newCalls; });
    QCOMPARE(signal.listenerCount(), 1u);
    signal.bump();
    QCOMPARE(oldCalls, 0);
    QCOMPARE(newCalls, 1);

    {
        ScopedListener<int> moved(std::move(holder));
        holder.reset(); // the moved-from holder owns nothing any more
        QCOMPARE(signal.listenerCount(), 1u);
        signal.bump();
        QCOMPARE(newCalls, 2);
    }
    QCOMPARE(signal.listenerCount(), 0u);
}

// Pages may be destroyed after the tab host that owns the signals they
// listen to, and a listener may destroy the signal it was called from.
void TestMtSignal::scopedListenerMayOutliveItsSignal()
{
    auto signal = std::make_unique<MtSignal<int>>(0);
    int calls = 0;
    auto listener = std::make_unique<ScopedListener<int>>(*signal, [&] { ++calls; });
    signal.reset();
    listener.reset(); // must not reach into the freed signal

    signal = std::make_unique<MtSignal<int>>(0);
    ScopedListener<int> later(*signal, [&] { ++calls; });
    signal->addListener([&] { signal.reset(); });
    ScopedListener<int> last(*signal, [&] { ++calls; });
    signal->bump();
    // The listeners added before the one that destroyed the signal ran;
    // the snapshot still lists `last`, which runs against the living list.
    QCOMPARE(calls, 2);
    QVERIFY(!signal);
}

QTEST_GUILESS_MAIN(TestMtSignal)
#include "tst_mt_signal.moc"
