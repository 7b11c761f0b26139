#include "x_input.h"

#include <QProcess>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

namespace {

// The app's events run meanwhile, as they do while a user types: blocked,
// it would find the pointer's moves queued up and take only the last.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000)
           && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The screen's pixels under a point of the window.
QStringList screenPoint(const QWindow *window, QPoint windowPoint)
{
    const QPoint global = window->mapToGlobal(windowPoint) * window->devicePixelRatio();
    return {QString::number(global.x()), QString::number(global.y())};
}

// The pointer arrives as a hand moves it, in steps, the last one on the
// point: a web view takes the first motion into it as the pointer's entry
// only, and hovers what is under the next.
QStringList arrivalAt(const QWindow *window, QPoint windowPoint)
{
    QStringList steps;
    for (const int before : {4, 2, 0}) {
        steps << u"mousemove"_s << screenPoint(window, windowPoint - QPoint(before, 0));
        if (before > 0)
            steps << u"sleep"_s << u"0.05"_s;
    }
    return steps;
}

} // namespace

bool typeKeys(const QStringList &keys)
{
    return xdotool(QStringList{u"key"_s, u"--delay"_s, u"60"_s} + keys);
}

bool movePointer(const QWindow *window, QPoint windowPoint)
{
    return xdotool(arrivalAt(window, windowPoint));
}

bool clickPointer(const QWindow *window, QPoint windowPoint, int button)
{
    return xdotool(arrivalAt(window, windowPoint) + QStringList{u"click"_s, QString::number(button)});
}

} // namespace ordalis::testing
