#include "x_input.h"

#include <QProcess>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

namespace {

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The screen's pixels under a point of the window.
QStringList screenPoint(const QWindow *window, QPoint windowPoint)
{
    const QPoint global = window->mapToGlobal(windowPoint) * window->devicePixelRatio();
    return {QString::number(global.x()), QString::number(global.y())};
}

} // namespace

bool typeKeys(const QStringList &keys)
{
    return xdotool(QStringList{u"key"_s, u"--delay"_s, u"60"_s} + keys);
}

bool movePointer(const QWindow *window, QPoint windowPoint)
{
    return xdotool(QStringList{u"mousemove"_s} + screenPoint(window, windowPoint));
}

bool clickPointer(const QWindow *window, QPoint windowPoint, int button)
{
    return xdotool(QStringList{u"mousemove"_s} + screenPoint(window, windowPoint)
                   + QStringList{u"click"_s, QString::number(button)});
}

} // namespace ordalis::testing
