// MessageCapture takes one category's warnings given on its own thread
// while it lives, and leaves every other message to the handler that was
// there before it.

#include "base/message_capture.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;
using ordalis::MessageCapture;

namespace {

Q_LOGGING_CATEGORY(lcCaptured, "ordalis.test.captured")
Q_LOGGING_CATEGORY(lcOther, "ordalis.test.other")

// What reached the handler installed before any capture.
QStringList g_passedOn;

void recordPassedOn(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_passedOn.append(message);
}

// The test's own handler, in place for one case.
class PassedOnRecord
{
public:
    PassedOnRecord() : m_previous(qInstallMessageHandler(&recordPassedOn)) { g_passedOn.clear(); }
    ~PassedOnRecord() { qInstallMessageHandler(m_previous); }
    PassedOnRecord(const PassedOnRecord &) = delete;
    PassedOnRecord &operator=(const PassedOnRecord &) = delete;

private:
    QtMessageHandler m_previous;
};

} // namespace

class TestMessageCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(u"ordalis.test.*.debug=true"_s); }

    // The category's warnings are taken; its debug lines, other categories'
    // warnings and plain messages go on.
    void takesItsCategorysWarningsOnly()
    {
        const PassedOnRecord record;
        QStringList captured;
        {
            const MessageCapture capture("ordalis.test.captured");
            qCWarning(lcCaptured, "bad data");
            qCCritical(lcCaptured, "worse data");
            qCDebug(lcCaptured, "reading");
            qCWarning(lcOther, "another's warning");
            qWarning("a plain warning");
            captured = capture.messages();
        }
        QCOMPARE(captured, (QStringList{u"bad data"_s, u"worse data"_s}));
        QCOMPARE(g_passedOn, (QStringList{u"reading"_s, u"another's warning"_s, u"a plain warning"_s}));
    }

    // Once the capture is gone, the handler before it has the category's
    // warnings again.
    void handsBackWhenGone()
    {
        const PassedOnRecord record;
        {
            const MessageCapture capture("ordalis.test.captured");
            qCWarning(lcCaptured, "while captured");
        }
        qCWarning(lcCaptured, "after");
        QCOMPARE(g_passedOn, QStringList{u"after"_s});
        QVERIFY(qInstallMessageHandler(&recordPassedOn) == &recordPassedOn);
    }

    // The inner capture takes while it lives, the outer one again after it.
    void nestedCapturesTakeInTurn()
    {
        const PassedOnRecord record;
        const MessageCapture outer("ordalis.test.captured");
        qCWarning(lcCaptured, "first");
        QStringList inner;
        {
            const MessageCapture capture("ordalis.test.other");
            qCWarning(lcOther, "inner's own");
            qCWarning(lcCaptured, "outer's, while inner lives");
            inner = capture.messages();
        }
        qCWarning(lcCaptured, "last");
        QCOMPARE(inner, QStringList{u"inner's own"_s});
        // A message the inner capture leaves goes on to the handler before
        // any capture, not to the outer one.
        QCOMPARE(outer.messages(), (QStringList{u"first"_s, u"last"_s}));
        QCOMPARE(g_passedOn, QStringList{u"outer's, while inner lives"_s});
    }

    // Another thread's warnings of the category are not this thread's
    // capture's to take.
    void otherThreadsPassOn()
    {
        const PassedOnRecord record;
        const MessageCapture capture("ordalis.test.captured");
        std::thread([] { qCWarning(lcCaptured, "from another thread"); }).join();
        QVERIFY(capture.messages().isEmpty());
        QCOMPARE(g_passedOn, QStringList{u"from another thread"_s});
    }
};

QTEST_GUILESS_MAIN(TestMessageCapture)
#include "tst_message_capture.moc"
