// The file dialogs inside the window, at the window's narrowest width (a
// 9:16 window on a 1366x768 screen under openbox, 418 px wide), as a user
// types on the X server: every name, size and date is read whole or elided
// with the whole name still there for a screen reader, no two words overlap,
// the filter reads in full and the name field spans the dialog; a field that
// takes several files gets several by the keyboard, Escape leaves it as it
// was, and Ctrl+P writes the PDF under the name typed.
#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "shell/app_share_sheet.h"
#include "x11_desktop.h"
#include "x_input.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// The window's narrowest shape: 9:16 in a 1366x768 screen's height.
constexpr QSize kNarrow(418, 744);

const QString kLongName = u"Acta de la reforma del local de la calle Mayor, versión definitiva.pdf"_s;

QString langText(const char *key)
{
    return Lang::t(QString::fromLatin1(key), AppLocale::appLanguage());
}

// A text as the user sees it: where it is drawn (clipped by what clips it),
// whether something cut it off, whether it was elided.
struct ShownText
{
    QString text;
    QRectF drawn;
    bool cut = false;
    bool elided = false;
    const QQuickItem *item = nullptr;
};

bool isTextItem(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The texts drawn under root, each where its glyphs are.
QList<ShownText> shownTexts(QQuickItem *root, const QRectF &window)
{
    QList<ShownText> shown;
    struct Pending
    {
        QQuickItem *item;
        QRectF clip;
    };
    QList<Pending> pending{{root, window}};
    while (!pending.isEmpty()) {
        const auto [item, clip] = pending.takeFirst();
        if (!item->isVisible() || item->opacity() <= 0.01)
            continue;
        QRectF inner = clip;
        if (item->clip())
            inner &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (isTextItem(item)) {
            const QString text = item->property("text").toString();
            if (!text.trimmed().isEmpty()) {
                const QRectF glyphs = item->mapRectToScene(item->boundingRect());
                const QRectF drawn = glyphs & inner;
                if (!drawn.isEmpty()) {
                    // A field scrolls its text: what it shows is its own affair.
                    const bool field = item->inherits("QQuickTextInput");
                    shown.append(
                        {text, drawn,
                         !field && (drawn.width() + 1 < glyphs.width() || drawn.height() + 1 < glyphs.height()),
                         item->property("truncated").toBool(), item});
                }
            }
        }
        for (QQuickItem *child : item->childItems())
            pending.append({child, inner});
    }
    return shown;
}

// The accessible names of item and the items it lies in.
QStringList accessibleNamesAround(const QQuickItem *item)
{
    QStringList names;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(at)))
            names.append(node->text(QAccessible::Name));
    }
    return names;
}

QString describe(const ShownText &shown)
{
    const QRectF r = shown.drawn;
    return u"\"%1\" at %2,%3 %4x%5"_s.arg(shown.text)
        .arg(r.x(), 0, 'f', 0)
        .arg(r.y(), 0, 'f', 0)
        .arg(r.width(), 0, 'f', 0)
        .arg(r.height(), 0, 'f', 0);
}

} // namespace

class NarrowFileDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user's home, where the dialogs open: a few files with long
        // and short names, a folder, known sizes and dates.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        QVERIFY(QDir(m_home.path()).mkdir(u"Facturas"_s));
        const QDateTime modified(QDate(2026, 11, 23), QTime(18, 45));
        for (const auto &[name, size] :
             {std::pair{kLongName, 48213}, {u"foto.png"_s, 1536000}, {u"notas.txt"_s, 312}}) {
            QFile file(m_home.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size, 'x'));
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }

        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QQuickWindow *window = m_app.window();
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(window->winId()).top() > 0, 5000);
        window->resize(kNarrow);
        QTRY_COMPARE_WITH_TIMEOUT(clientGeometry(window->winId()).value_or(QRect()).size(), kNarrow, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window->winId(), 5000);
        QVERIFY(m_app.waitForLaunchOverlayToLetClicksThrough());
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        // The dialogs come once the start page has settled.
        QTRY_VERIFY_WITH_TIMEOUT((m_chooser = m_app.find(u"fileChooser"_s)), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT((m_printDialog = m_app.find(u"printDialog"_s)), kSlow);
    }

    void cleanup()
    {
        for (QObject *dialog : {m_chooser, m_printDialog, m_app.find(u"shareSaveDialog"_s)}) {
            if (dialog && dialog->property("visible").toBool())
                QMetaObject::invokeMethod(dialog, "reject");
        }
        m_app.runScript(u"exploreWebView"_s,
                        u"var f = document.getElementById('mtCampoArchivo'); if (f) f.remove(); true"_s);
    }

    // The open dialog of a field that takes PDFs and PNGs: every entry of
    // the folder on a row of its own, readable.
    void openDialogIsReadableWhenNarrow()
    {
        QVERIFY(m_app.addFileField(u"accept='.pdf,image/png'"_s));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_chooser->property("visible").toBool(), kSlow);
        // The folder listed: the long name shows, whole or in part.
        QTRY_VERIFY_WITH_TIMEOUT(findShown(kLongName), kSlow);
        QVERIFY(movePointerAway());
        QVERIFY(m_app.saveScreenshot(u"narrow-open-dialog-"_s + AppLocale::appLanguage()));

        const QList<ShownText> texts = drawnTexts();
        checkReadable(texts);
        // Each entry of the folder that the filter lets through, and the
        // folder; the text file is not one of the field's types.
        for (const QString &name : {u"Facturas"_s, kLongName, u"foto.png"_s})
            QVERIFY2(findShown(name), qPrintable(name));
        QVERIFY(!findShown(u"notas.txt"_s));
        // Its size and date, in the app's language.
        const QString photoDetails =
            AppLocale::appLanguage() == u"es"_s ? u"1,5 MB · 23/11/26 18:45"_s : u"1.5 MB · 11/23/26 6:45 PM"_s;
        QVERIFY2(findShown(photoDetails), qPrintable(allTexts(texts)));
        // The filter in full: its name and its patterns.
        const auto filter = std::find_if(texts.cbegin(), texts.cend(), [](const ShownText &shown) {
            return shown.text.startsWith(langText("file_filter_accepted") + u" ("_s);
        });
        QVERIFY2(filter != texts.cend(), qPrintable(allTexts(texts)));
        QVERIFY2(!filter->cut && !filter->elided, qPrintable(describe(*filter)));
        QVERIFY2(filter->text.contains(u"*.pdf"_s) && filter->text.contains(u"*.png"_s), qPrintable(filter->text));
    }

    // Space takes the entry the arrows are on, the next one too, and Enter
    // gives both to the page. Before that, Escape after a pick leaves the
    // field empty and tells the page nothing.
    void severalFilesWithTheKeyboard()
    {
        QVERIFY(m_app.addFileField(u"multiple"_s));
        const QString names = u"Array.from(document.getElementById('mtCampoArchivo').files)"
                              ".map(function (f) { return f.name; }).sort().join('|')"_s;
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_chooser->property("visible").toBool(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(findShown(u"foto.png"_s), kSlow);
        qsizetype mark = m_app.lineMark();
        QVERIFY(typeKeys({u"Down"_s, u"space"_s, u"Escape"_s}));
        QVERIFY(m_app.waitForLineSince(mark, u"ARCHIVO: selector cancelado"_s, 5000));
        QTRY_VERIFY_WITH_TIMEOUT(!m_chooser->property("visible").toBool(), 5000);
        // The page had its answer (a round trip through it).
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, names).text(), QString());
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"window.__cambios"_s).value.toInt(), 0);

        // Facturas, then the files by name: the long one, foto.png, notas.txt;
        // the arrows start on the first.
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_chooser->property("visible").toBool(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(findShown(u"foto.png"_s), kSlow);
        mark = m_app.lineMark();
        QVERIFY(typeKeys({u"Down"_s, u"space"_s, u"Down"_s, u"space"_s}));
        QVERIFY(movePointerAway());
        QVERIFY(m_app.saveScreenshot(u"narrow-open-several-"_s + AppLocale::appLanguage()));
        QVERIFY(typeKeys({u"Return"_s}));
        QVERIFY2(m_app.waitForLineSince(mark, u"ARCHIVO: 2 elegido(s)"_s, kSlow), qPrintable(m_app.lastLines()));
        const QString both = kLongName + u"|foto.png"_s;
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, names, both), both);
        QTRY_VERIFY_WITH_TIMEOUT(!m_chooser->property("visible").toBool(), 5000);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"window.__cambios"_s).value.toInt(), 1);
    }

    // Ctrl+P at the narrow width: the name field spans the dialog and shows
    // the whole suggested name, the filter reads in full; the user types a
    // name of their own and Enter writes the PDF under it.
    void saveDialogIsReadableAndWritesThePdf()
    {
        m_app.window()->requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_app.window()->winId(), 5000);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(typeKeys({u"ctrl+p"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(m_printDialog->property("visible").toBool(), kSlow);
        QVERIFY(m_app.waitForLineSince(mark, u"IMPRIMIR: dialogo abierto"_s, 5000));
        const QString suggested = m_printDialog->property("selectedFile").toUrl().fileName();
        QVERIFY2(suggested.endsWith(u".pdf"_s), qPrintable(suggested));
        // The folder listed, its PDFs only.
        QTRY_VERIFY_WITH_TIMEOUT(findShown(kLongName), kSlow);
        QVERIFY(!findShown(u"foto.png"_s));
        QVERIFY(movePointerAway());
        QVERIFY(m_app.saveScreenshot(u"narrow-save-dialog-"_s + AppLocale::appLanguage()));

        const QList<ShownText> texts = drawnTexts();
        checkReadable(texts);
        const QString pdfFilter = langText("print_dialog_filter") + u" (*.pdf)"_s;
        const auto filter =
            std::find_if(texts.cbegin(), texts.cend(), [&](const ShownText &shown) { return shown.text == pdfFilter; });
        QVERIFY2(filter != texts.cend(), qPrintable(allTexts(texts)));
        QVERIFY2(!filter->cut && !filter->elided, qPrintable(describe(*filter)));
        // The name field: as wide as most of the window, the whole name in it.
        const auto name = std::find_if(texts.cbegin(), texts.cend(), [&](const ShownText &shown) {
            return shown.text == suggested && shown.item->inherits("QQuickTextInput");
        });
        QVERIFY2(name != texts.cend(), qPrintable(allTexts(texts)));
        QVERIFY2(name->item->width() >= 0.75 * kNarrow.width(), qPrintable(QString::number(name->item->width())));
        QVERIFY2(name->item->property("contentWidth").toReal() <= name->item->width(),
                 qPrintable(QString::number(name->item->property("contentWidth").toReal())));

        // The name field has the keys: the user types a name without the
        // suffix, and the PDF gets it.
        QVERIFY(typeKeys({u"ctrl+a"_s}));
        QVERIFY(typeText(u"cita del martes"_s));
        QVERIFY(typeKeys({u"Return"_s}));
        const QString path = m_home.filePath(u"cita del martes.pdf"_s);
        QVERIFY2(m_app.waitForLineSince(mark, u"IMPRIMIR: PDF guardado en "_s + path, kSlow),
                 qPrintable(m_app.lastLines()));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_printDialog->property("visible").toBool(), 5000);
    }

    // A copy saved through the share sheet under the name of a file that
    // is there already: the dialog asks first, in words that fit, and
    // only the user's second word (Enter on Reemplazar) replaces the file.
    void saveCopyAsksBeforeReplacing()
    {
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const QString existing = m_home.filePath(u"turnos-hoy.csv"_s);
        QVERIFY(write(shared.filePath(u"turnos-hoy.csv"_s), "hora;cliente\r\n10:00;Ana\r\n"));
        QVERIFY(write(existing, "viejo"));
        const auto contents = [&existing] {
            QFile file(existing);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        AppShareSheet::instance().shareFiles({shared.filePath(u"turnos-hoy.csv"_s)}, QRectF(), [](const QString &) {});
        QObject *sheet = m_app.find(u"shareSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        m_app.click(m_app.find<QQuickItem>(u"shareSaveCopy"_s));
        // The sheet slides away as the dialog opens.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
        QObject *dialog = m_app.find(u"shareSaveDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), 5000);
        QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(existing));
        QTRY_VERIFY_WITH_TIMEOUT(findShown(u"turnos-hoy.csv"_s), kSlow);

        QVERIFY(typeKeys({u"Return"_s}));
        const QString question = langText("file_picker_replace_question").arg(u"turnos-hoy.csv"_s);
        QTRY_VERIFY_WITH_TIMEOUT(findShown(question), 5000);
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(contents(), QByteArray("viejo"));
        QVERIFY(movePointerAway());
        QVERIFY(m_app.saveScreenshot(u"narrow-replace-question-"_s + AppLocale::appLanguage()));
        checkReadable(drawnTexts());

        // Tab goes from the name to Cancelar, then to Reemplazar, and Enter
        // there replaces.
        auto *replace = m_app.find<QQuickItem>(u"filePickerAccept"_s);
        QVERIFY(replace);
        QCOMPARE(replace->property("text").toString(), langText("file_picker_replace"));
        QVERIFY(typeKeys({u"Tab"_s, u"Tab"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(replace->hasActiveFocus(), 5000);
        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(contents(), QByteArray("hora;cliente\r\n10:00;Ana\r\n"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 5000);
    }

private:
    // The texts of the dialogs on show: those above the window's content,
    // where popups are.
    QList<ShownText> dialogTexts() const
    {
        QQuickWindow *window = m_app.window();
        QList<ShownText> texts;
        for (QQuickItem *child : window->contentItem()->childItems()) {
            if (child->inherits("QQuickOverlay"))
                texts += shownTexts(child, QRectF(QPointF(0, 0), window->size()));
        }
        return texts;
    }

    // The dialogs' texts as the next frame draws them: laid out for what
    // they show now (a text that just appeared moves the rest only as the
    // frame is made).
    QList<ShownText> drawnTexts() const
    {
        QQuickWindow *window = m_app.window();
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        window->update();
        if (!frames.wait(5000))
            qWarning("no frame drawn");
        return dialogTexts();
    }

    // Whether the dialogs on show draw text, whole or elided.
    bool findShown(const QString &text) const
    {
        const QList<ShownText> texts = dialogTexts();
        return std::any_of(texts.cbegin(), texts.cend(), [&](const ShownText &shown) { return shown.text == text; });
    }

    static QString allTexts(const QList<ShownText> &texts)
    {
        QStringList all;
        for (const ShownText &shown : texts)
            all.append(describe(shown));
        return all.join(u"; "_s);
    }

    // No text drawn over another, none cut off by what holds it, and every
    // elided one whole in the accessible name of its row.
    static void checkReadable(const QList<ShownText> &texts)
    {
        QVERIFY(!texts.isEmpty());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const ShownText &a = texts.at(i);
            QVERIFY2(!a.cut, qPrintable(u"cut off: "_s + describe(a)));
            if (a.elided) {
                const QString whole = accessibleNamesAround(a.item).join(u'\n');
                QVERIFY2(whole.contains(a.text), qPrintable(u"elided without its whole text: "_s + describe(a)));
            }
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const ShownText &b = texts.at(j);
                // A pixel of antialiasing where two lines touch.
                const QRectF overlap = a.drawn.adjusted(1, 1, -1, -1) & b.drawn.adjusted(1, 1, -1, -1);
                QVERIFY2(overlap.isEmpty(), qPrintable(u"overlap: "_s + describe(a) + u" and "_s + describe(b)));
            }
        }
    }

    // Out of the dialog's way, so that no hover or tooltip shows.
    bool movePointerAway() const
    {
        const QRect screen = m_app.window()->screen()->geometry();
        return runDesktopTool(u"xdotool"_s, {u"mousemove"_s, QString::number(screen.right() - 2),
                                             QString::number(screen.bottom() - 2)})
            .has_value();
    }

    static bool typeText(const QString &text)
    {
        return runDesktopTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, text}).has_value();
    }

    QTemporaryDir m_home;
    DemoServiceProcess m_service;
    AppHarness m_app;
    QObject *m_chooser = nullptr;
    QObject *m_printDialog = nullptr;
};

ORDALIS_INTEGRATION_MAIN(NarrowFileDialogsTest)
#include "tst_narrow_file_dialogs.moc"
