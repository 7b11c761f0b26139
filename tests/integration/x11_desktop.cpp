/*
 * Reads the state of X11 windows by starting command-line tools and parsing the text they print.
 * Each tool start goes through runDesktopTool, which blocks until the process ends, so the
 * caller's event loop stands still meanwhile. Single properties come through windowProperty, on
 * which windowText, netWmState and frameExtents build; the other readers parse a tool's output
 * themselves. Nothing is cached, so two calls in a row can see different states.
 */
#include "x11_desktop.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

std::optional<QString> runDesktopTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Text as it is, not escaped for the C locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that cannot be started ends here too, as waitForFinished returns false for it.
    // After a timeout, the QProcess destructor kills the tool on return.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

WId activeWindow()
{
    const QString line = runDesktopTool(u"xprop"_s, {u"-root"_s, u"_NET_ACTIVE_WINDOW"_s}).value_or(QString());
    const qsizetype hash = line.lastIndexOf(u'#');
    // Base 16 accepts the 0x prefix: "window id # 0x1e00007" gives 0x1e00007. Text that is no
    // number gives 0, the same as no active window.
    return hash < 0 ? 0 : line.mid(hash + 1).trimmed().toULongLong(nullptr, 16);
}

std::optional<QRect> clientGeometry(WId window)
{
    const std::optional<QString> text = runDesktopTool(u"xwininfo"_s, {u"-id"_s, QString::number(window)});
    if (!text)
        return std::nullopt;
    auto field = [&text](const QString &name) -> std::optional<int> {
        // Case matters: "Width" must not match xwininfo's "Border width: 0". The optional minus
        // keeps a corner that lies left of or above the screen.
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
    // The first " = " is the separator; later ones belong to the value, as in a title "a = b".
    const qsizetype equals = line.indexOf(u" = "_s);
    return equals < 0 ? QString() : line.mid(equals + 3).trimmed();
}

QString windowText(WId window, const QString &name)
{
    const QString value = windowProperty(window, name);
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return QString();
    QString text;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        // A backslash is dropped and the character after it kept, so "a\"b" between its quotes
        // becomes a"b. The bound keeps the closing quote out of the text.
        if (value[i] == u'\\' && i + 1 < value.size() - 1)
            ++i;
        text += value[i];
    }
    return text;
}

QList<QImage> windowIcons(WId window)
{
    // 32-bit numbers: width, height, then its pixels (ARGB), for each size.
    const QString values = runDesktopTool(u"xprop"_s, {u"-id"_s, QString::number(window), u"-len"_s, u"4000000"_s,
                                                       u"-notype"_s, u"32c"_s, u"_NET_WM_ICON"_s})
                               .value_or(QString());
    const qsizetype equals = values.indexOf(u" = "_s);
    if (equals < 0)
        return {};
    const QStringList numbers = values.mid(equals + 3).split(u',', Qt::SkipEmptyParts);
    QList<QImage> icons;
    qsizetype at = 0;
    while (at + 2 <= numbers.size()) {
        const int width = numbers[at].trimmed().toInt();
        const int height = numbers[at + 1].trimmed().toInt();
        at += 2;
        // Checked before a pixel is read: a 2x2 icon needs 2 + 4 = 6 numbers. One bad size
        // discards the icons already read as well, since the place of the next one is unknown.
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > numbers.size())
            return {};
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, numbers[at++].trimmed().toUInt());
        icons << icon;
    }
    return icons;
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
    // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
    // bottom, hence the swapped indexes: "1, 1, 24, 5" gives a top of 24.
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                    values[3].trimmed().toInt());
}

} // namespace ordalis::testing
