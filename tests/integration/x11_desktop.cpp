#include "x11_desktop.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

std::optional<QString> runDesktopTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

WId activeWindow()
{
    const QString line = runDesktopTool(u"xprop"_s, {u"-root"_s, u"_NET_ACTIVE_WINDOW"_s}).value_or(QString());
    const qsizetype hash = line.lastIndexOf(u'#');
    return hash < 0 ? 0 : line.mid(hash + 1).trimmed().toULongLong(nullptr, 16);
}

std::optional<QRect> clientGeometry(WId window)
{
    const std::optional<QString> text = runDesktopTool(u"xwininfo"_s, {u"-id"_s, QString::number(window)});
    if (!text)
        return std::nullopt;
    auto field = [&text](const QString &name) -> std::optional<int> {
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::escape(name) + u":\\s*(-?\\d+)"_s).match(*text);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toInt();
    };
    const auto x = field(u"Absolute upper-left X"_s);
    const auto y = field(u"Absolute upper-left Y"_s);
    const auto width = field(u"Width"_s);
    const auto height = field(u"Height"_s);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

QString windowProperty(WId window, const QString &name)
{
    const QString line = runDesktopTool(u"xprop"_s, {u"-id"_s, QString::number(window), name}).value_or(QString());
    const qsizetype equals = line.indexOf(u" = "_s);
    return equals < 0 ? QString() : line.mid(equals + 3).trimmed();
}

QStringList netWmState(WId window)
{
    QStringList states;
    const QStringList atoms = windowProperty(window, u"_NET_WM_STATE"_s).split(u',', Qt::SkipEmptyParts);
    for (const QString &atom : atoms)
        states << atom.trimmed().remove(u"_NET_WM_STATE_"_s);
    return states;
}

QMargins frameExtents(WId window)
{
    const QStringList values = windowProperty(window, u"_NET_FRAME_EXTENTS"_s).split(u',', Qt::SkipEmptyParts);
    if (values.size() != 4)
        return {};
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                    values[3].trimmed().toInt());
}

} // namespace ordalis::testing
