#include "sharing.h"

#include "base/app_log.h"
#include "channel_messages.h"
#include "platform/share_sheet.h"
#include "private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <optional>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ordalis {

namespace {

constexpr auto kShareDelay = 300ms;
const auto kFallbackFileName = u"archivo.csv"_s;

bool isUsableSize(const QSizeF &size)
{
    // Written so that NaN counts as unusable too.
    return size.width() > 0 && size.height() > 0;
}

QSizeF usableSize(const QSizeF &size)
{
    return isUsableSize(size) ? size : QSizeF(1, 1);
}

QString sizeText(const QSizeF &size)
{
    return mtLogSizeNumber(size.width()) + u"x"_s + mtLogSizeNumber(size.height());
}

// The leniently parsed address, or none when it does not parse.
std::optional<QUrl> lenientUrl(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Exports go to a folder of their own under the temporary folder, which
// every user shares: "<tmp>/ordalis-<uid>", mode 0700. The temporary folder
// rather than the runtime one, because exports stay after sharing and can be
// large, and the system clears them with the rest; the user id keeps two
// users of one machine apart, and the folder is checked before each use, as
// anyone could have made one under that name first.
QString exportFolder(const QString &tempDir)
{
    return tempDir + u"/ordalis-"_s + QString::number(::geteuid());
}

// Writes text as UTF-8 for this user only (0600), replacing the file only
// once it is complete. Returns the error text, empty on success.
QString writeUtf8(const QString &path, const QString &content)
{
    // Never write through a link under our file name, wherever it came from.
    if (QFileInfo(path).isSymLink())
        return u"refusing to write through a symbolic link: "_s + path;
    QSaveFile file(path);
    // Unbuffered: a write that fails in commit's last flush (a full disk)
    // goes unseen, and commit puts an empty file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A new file would get the umask's mode and a replaced one keeps its own.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

QString mtLogSizeNumber(double value)
{
    constexpr double exactLimit = 1e15;
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < exactLimit)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QRectF mtShareAnchor(const QSizeF &windowSize)
{
    const QSizeF size = usableSize(windowSize);
    return QRectF(0, 0, size.width(), size.height() / 2);
}

QString mtCsvNombreArchivo(const QString &fileName)
{
    QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    // Where the platform has another separator ("\" on Windows) the name must
    // not carry it either; on Linux a backslash is an ordinary character.
    const QChar native = QDir::separator();
    if (native != u'/' && name.contains(native))
        name = name.mid(name.lastIndexOf(native) + 1);
    if (name.isEmpty() || name == "."_L1 || name == ".."_L1)
        return kFallbackFileName;
    return name;
}

void mtShareQuiet(const QString &message, ShareSheet &sheet, QObject *context)
{
    const Parsed<ShareRequest> parsed = parseShareMessage(message);
    if (!parsed.value) {
        perfil::mtLog(u"MTSHARE parse error: "_s + parsed.error);
        return;
    }
    if (parsed.value->url.isEmpty())
        return;
    const std::optional<QUrl> url = lenientUrl(parsed.value->url);
    if (!url)
        return;
    QTimer::singleShot(kShareDelay, Qt::PreciseTimer, context, [&sheet, url = *url] {
        // The profile tab does not report the outcome.
        sheet.shareUri(url, mtShareAnchor(sheet.windowLogicalSize()), [](const QString &) {});
    });
}

void mtShareLogged(const QString &message, const std::function<void(const QString &)> &log, ShareSheet &sheet,
                   QObject *context)
{
    log(u"MTSHARE recibido: "_s + message);
    const Parsed<ShareRequest> parsed = parseShareMessage(message);
    if (!parsed.value) {
        log(u"MTSHARE catch error: "_s + parsed.error);
        return;
    }
    if (parsed.value->url.isEmpty()) {
        log(u"MTSHARE: url vacia"_s);
        return;
    }
    const std::optional<QUrl> url = lenientUrl(parsed.value->url);
    if (!url) {
        log(u"MTSHARE: uri invalida"_s);
        return;
    }
    log(u"MTSHARE: llamando shareUri con "_s + url->toString() + u" (delay 300ms)"_s);
    QTimer::singleShot(kShareDelay, Qt::PreciseTimer, context, [&sheet, log, url = *url, context] {
        // The page may be gone by the time the sheet answers, and its log
        // may refer to it.
        const QPointer<QObject> page(context);
        const bool pageBound = context != nullptr;
        sheet.shareUri(url, mtShareAnchor(sheet.windowLogicalSize()), [log, page, pageBound](const QString &error) {
            if (pageBound && !page)
                return;
            if (error.isEmpty())
                log(u"MTSHARE: shareUri completado OK"_s);
            else
                log(u"MTSHARE: shareUri ERROR: "_s + error);
        });
    });
}

void mtCsvMessage(const QString &message, ShareSheet &sheet, QObject *context)
{
    perfil::mtLog(u"MTCSV mensaje recibido (len="_s + QString::number(message.size()) + u")"_s);
    const Parsed<CsvRequest> parsed = parseCsvMessage(message);
    if (!parsed.value) {
        perfil::mtLog(u"MTCSV parse error: "_s + parsed.error);
        return;
    }
    QTimer::singleShot(0, context, [&sheet, request = *parsed.value] {
        mtCompartirArchivoTexto(request.filename, request.content, sheet);
    });
}

void mtCompartirArchivoTexto(const QString &fileName, const QString &content, ShareSheet &sheet,
                             std::function<void()> done)
{
    const auto fail = [&done](const QString &error) {
        perfil::mtLog(u"CSV share error: "_s + error);
        if (done)
            done();
    };

    perfil::mtLog(u"CSV start: filename="_s + fileName + u" length="_s + QString::number(content.size()));
    // Pages are refused such names when their message is parsed; callers of
    // this function are held to the same rule.
    if (const QString problem = csvFileNameProblem(fileName); !problem.isEmpty())
        return fail(u"file name "_s + problem);

    const QString tempDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (tempDir.isEmpty())
        return fail(u"no temporary folder"_s);
    const QString folder = exportFolder(tempDir);
    perfil::mtLog(u"CSV tempDir: "_s + folder);
    if (const QString error = preparePrivateFolder(folder); !error.isEmpty())
        return fail(error);

    const QString path = folder + u"/"_s + mtCsvNombreArchivo(fileName);
    if (const QString error = writeUtf8(path, content); !error.isEmpty())
        return fail(error);
    perfil::mtLog(u"CSV file written: "_s + path);

    QSizeF size = sheet.windowLogicalSize();
    if (!isUsableSize(size)) {
        perfil::mtLog(u"CSV size invalid ("_s + sizeText(size) + u"), using fallback 1x1"_s);
        size = QSizeF(1, 1);
    }
    perfil::mtLog(u"CSV sharePositionOrigin size: "_s + sizeText(size));

    sheet.shareFiles({path}, mtShareAnchor(size), [done = std::move(done)](const QString &error) {
        if (error.isEmpty())
            perfil::mtLog(u"CSV share OK"_s);
        else
            perfil::mtLog(u"CSV share error: "_s + error);
        if (done)
            done();
    });
}

} // namespace ordalis
