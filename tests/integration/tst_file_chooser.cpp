// A page's file field in the real window: the user's click opens the file
// dialog with the field's accepted types as filters; the file the user
// picks reaches the page with its name and bytes, a cancel leaves the field
// empty, and a page cannot open the dialog by script, on its own or in a
// loop after the user's click.
#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "desktop/file_name_filters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// Long enough for a loop every 200 ms to try many times.
constexpr int kLoopMs = 3000;

QString langText(const char *key)
{
    return Lang::t(QString::fromLatin1(key), AppLocale::appLanguage());
}

// The longest time the event loop went without running a short timer:
// how long the app did not answer.
class StallProbe
{
public:
    StallProbe()
    {
        m_clock.start();
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_tick.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace

class FileChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        writeFile(u"recibo.pdf"_s, "%PDF-1.4 recibo de prueba");
        writeFile(u"foto.png"_s, "no es una imagen");

        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        m_dialog = m_app.find(u"fileChooser"_s);
        QVERIFY(m_dialog);
    }

    void cleanup()
    {
        if (m_dialog->property("visible").toBool())
            QMetaObject::invokeMethod(m_dialog, "reject");
        m_app.runScript(u"exploreWebView"_s,
                        u"clearInterval(window.__bucle); var f = document.getElementById('mtCampoArchivo');"
                        "if (f) f.remove(); true"_s);
    }

    // The picked file reaches the page: its name and its bytes, read by
    // the page itself. The dialog shows the field's accepted types.
    void pickedFileReachesThePage_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("fileMode"); // FileDialog.OpenFile 0, OpenFiles 1
        QTest::addColumn<QString>("title");

        const QString all = langText("file_filter_all") + u" (*)"_s;
        QTest::newRow("pdf or png") << u"accept='.pdf,image/png'"_s
                                    << QStringList{langText("file_filter_accepted") + u" (*.pdf *.png)"_s, all} << 0
                                    << langText("file_chooser_title");
        QTest::newRow("any file, several")
            << u"multiple"_s << QStringList{all} << 1 << langText("file_chooser_title_multiple");
    }

    void pickedFileReachesThePage()
    {
        QFETCH(QString, attributes);
        QFETCH(QStringList, filters);
        QFETCH(int, fileMode);
        QFETCH(QString, title);

        QVERIFY(m_app.addFileField(attributes));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->property("visible").toBool(), kSlow);
        QVERIFY(m_app.waitForLineSince(mark, u"ARCHIVO: selector abierto"_s, 1000));
        // The engine hands the accepted types over in an order of its own.
        const QStringList shown = m_dialog->property("nameFilters").toStringList();
        QCOMPARE(shown.size(), filters.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            QCOMPARE(sortedPatterns(shown.at(i)), sortedPatterns(filters.at(i)));
        QCOMPARE(m_dialog->property("fileMode").toInt(), fileMode);
        QCOMPARE(m_dialog->property("title").toString(), title);
        if (fileMode == 0)
            QVERIFY(m_app.saveScreenshot(u"file-chooser-"_s + AppLocale::appLanguage()));

        // The user goes to the folder, clicks the file and the dialog's
        // accept button.
        m_dialog->setProperty("currentFolder", QUrl::fromLocalFile(m_files.path()));
        QQuickItem *file = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((file = dialogItem([](QQuickItem *item) {
                                      return item->objectName().startsWith(u"filePickerEntry"_s)
                                             && item->property("fileName").toString() == u"recibo.pdf"_s;
                                  })),
                                 kSlow);
        m_app.click(file);
        QCOMPARE(m_dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(m_files.filePath(u"recibo.pdf"_s)));
        QQuickItem *accept = dialogItem([](QQuickItem *item) {
            return item->inherits("QQuickAbstractButton")
                   && item->property("text").toString() == langText("file_chooser_open");
        });
        QVERIFY(accept);
        m_app.click(accept);
        QVERIFY2(m_app.waitForLineSince(mark, u"ARCHIVO: 1 elegido(s)"_s, 5000), qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__leido"_s,
                                         u"recibo.pdf:%PDF-1.4 recibo de prueba"_s),
                 u"recibo.pdf:%PDF-1.4 recibo de prueba"_s);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"document.getElementById('mtCampoArchivo').files.length"_s)
                     .value.toInt(),
                 1);
        QVERIFY(!m_dialog->property("visible").toBool());
    }

    // A cancel: the field has no file and the page hears of no change.
    void cancelLeavesFieldEmpty()
    {
        QVERIFY(m_app.addFileField(QString()));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->property("visible").toBool(), kSlow);
        const qsizetype mark = m_app.lineMark();
        QMetaObject::invokeMethod(m_dialog, "reject");
        QVERIFY(m_app.waitForLineSince(mark, u"ARCHIVO: selector cancelado"_s, 5000));
        QVERIFY(!m_dialog->property("visible").toBool());
        QTest::qWait(500); // the answer reached the page
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"document.getElementById('mtCampoArchivo').files.length"_s)
                     .value.toInt(),
                 0);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"window.__cambios"_s).value.toInt(), 0);
    }

    // A page that clicks its file field by script, again and again: no
    // dialog, neither on its own nor right after the user's one was
    // cancelled.
    void noDialogWithoutClick()
    {
        QVERIFY(m_app.addFileField(QString()));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s, u"window.__bucle = setInterval(function () {"
                                                    "document.getElementById('mtCampoArchivo').click() }, 200); true"_s)
                    .ok);
        QTest::qWait(kLoopMs);
        QVERIFY(!m_dialog->property("visible").toBool());
        QCOMPARE(m_app.linesSince(mark, u"ARCHIVO: selector abierto"_s), QStringList());

        // The user's own click opens it, once.
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->property("visible").toBool(), kSlow);
        QMetaObject::invokeMethod(m_dialog, "reject");
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->property("visible").toBool(), 5000);
        // The loop goes on right after the cancel, while the click is fresh.
        QTest::qWait(kLoopMs);
        QVERIFY(!m_dialog->property("visible").toBool());
        QCOMPARE(m_app.linesSince(mark, u"ARCHIVO: selector abierto"_s).size(), 1);
    }

    // A field that accepts a flood of types, each of them twice: the
    // user's click opens the dialog while the app keeps answering, and the
    // dialog lists a bounded number of them, each once.
    void longAcceptListKeepsTheAppAnswering()
    {
        QVERIFY(m_app.addFileField(QString()));
        constexpr int kEntries = 160000;
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"var n = %1, a = new Array(n);"
                               "for (var i = 0; i < n; ++i) a[i] = '.e' + (i % (n / 2));"
                               "document.getElementById('mtCampoArchivo').accept = a.join(',');"
                               "document.getElementById('mtCampoArchivo').accept.split(',').length"_s.arg(kEntries))
                    .value.toInt()
                == kEntries);
        const qsizetype mark = m_app.lineMark();
        StallProbe probe;
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->property("visible").toBool(), kSlow);
        QVERIFY(m_app.waitForLineSince(mark, u"ARCHIVO: selector abierto"_s, 1000));
        // An event-loop round trip while the dialog is up.
        QTest::qWait(200);
        QVERIFY2(probe.longestMs() < 2000, qPrintable(u"the app did not answer for %1 ms"_s.arg(probe.longestMs())));

        const QStringList shown = m_dialog->property("nameFilters").toStringList();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1), langText("file_filter_all") + u" (*)"_s);
        const QString accepted = shown.at(0);
        const qsizetype open = accepted.indexOf(u'(');
        QCOMPARE(accepted.left(open), langText("file_filter_accepted") + u' ');
        const QStringList patterns = accepted.mid(open + 1).chopped(1).split(u' ');
        QCOMPARE(patterns.size(), kMaxAcceptedPatterns);
        QCOMPARE(QSet<QString>(patterns.cbegin(), patterns.cend()).size(), patterns.size());
        for (const QString &pattern : patterns)
            QVERIFY2(pattern.startsWith(u"*.e"_s), qPrintable(pattern));
    }

    // The file dialog of a file field and the save dialog of Ctrl+P speak
    // the app's language, every label included: no English left in the
    // window of a Spanish run, no Spanish in an English one.
    void dialogsSpeakTheAppsLanguage()
    {
        const bool spanish = AppLocale::appLanguage() == u"es"_s;
        // The labels: the filter's in both dialogs, the name field's in the
        // save dialog only.
        const QString filterLabel = spanish ? u"Filtro"_s : u"Filter"_s;
        const QString nameLabel = spanish ? u"Nombre de archivo"_s : u"File name"_s;
        const QStringList foreign =
            spanish ? QStringList{u"File name"_s, u"Filter"_s,    u"Cancel"_s,         u"Open"_s,         u"Save"_s,
                                  u"All Files"_s, u"All files"_s, u"Accepted files"_s, u"PDF documents"_s}
                    : QStringList{u"Nombre de archivo"_s, u"Filtro"_s, u"Cancelar"_s, u"Abrir"_s, u"Guardar"_s,
                                  u"Todos los archivos"_s};
        const auto checkTexts = [&](const QString &dialogName, const QStringList &own) {
            const QStringList texts = visibleTexts();
            for (const QString &text : own)
                QVERIFY2(texts.contains(text),
                         qPrintable(dialogName + u": no \""_s + text + u"\" in "_s + texts.join(u" | "_s)));
            for (const QString &word : foreign) {
                const QRegularExpression asWords(u"\\b"_s + QRegularExpression::escape(word) + u"\\b"_s);
                for (const QString &text : texts)
                    QVERIFY2(!text.contains(asWords), qPrintable(dialogName + u": \""_s + text + u'"'));
            }
        };

        // Qt's standard texts (those of the desktop's chooser where Qt
        // names its buttons) come from the system's catalogues of Qt.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), spanish ? u"Cancelar"_s : u"Cancel"_s);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "All Files (*)"),
                 spanish ? u"Todos los ficheros (*)"_s : u"All Files (*)"_s);

        QVERIFY(m_app.addFileField(u"accept='.pdf'"_s));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->property("visible").toBool(), kSlow);
        m_dialog->setProperty("currentFolder", QUrl::fromLocalFile(m_files.path()));
        QTRY_VERIFY_WITH_TIMEOUT(
            dialogItem([](QQuickItem *item) { return item->objectName().startsWith(u"filePickerEntry"_s); }), kSlow);
        checkTexts(u"file dialog"_s, {filterLabel});
        QVERIFY(m_app.saveScreenshot(u"file-dialog-labels-"_s + AppLocale::appLanguage()));
        QMetaObject::invokeMethod(m_dialog, "reject");
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->property("visible").toBool(), 5000);

        QObject *printDialog = m_app.find(u"printDialog"_s);
        QVERIFY(printDialog);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        QTest::keyClick(m_app.window(), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(printDialog->property("visible").toBool(), kSlow);
        checkTexts(u"save dialog"_s, {nameLabel, filterLabel});
        QVERIFY(m_app.saveScreenshot(u"save-dialog-labels-"_s + AppLocale::appLanguage()));
        QMetaObject::invokeMethod(printDialog, "reject");
        QTRY_VERIFY_WITH_TIMEOUT(!printDialog->property("visible").toBool(), 5000);
    }

private:
    // What the window shows in words: the texts, placeholders and shown
    // choices of its visible items, dialogs included.
    QStringList visibleTexts() const
    {
        QStringList texts;
        QList<QQuickItem *> pending{m_app.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            // A web view's title and content are the page's words.
            if (!item->isVisible() || item->opacity() == 0.0 || item->inherits("QQuickWebEngineView"))
                continue;
            for (const char *name : {"text", "displayText", "placeholderText", "title"}) {
                const QVariant value = item->property(name);
                if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                    texts.append(value.toString());
            }
            pending.append(item->childItems());
        }
        return texts;
    }

    // The first visible item of the window (the file dialog's included)
    // that matches.
    QQuickItem *dialogItem(const std::function<bool(QQuickItem *)> &matches) const
    {
        QList<QQuickItem *> pending{m_app.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item->isVisible())
                continue;
            if (matches(item))
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }

    // "Name (*.b *.a)" as "Name (*.a *.b)".
    static QString sortedPatterns(const QString &filter)
    {
        const qsizetype open = filter.indexOf(u'(');
        QStringList patterns = filter.mid(open + 1).chopped(1).split(u' ');
        patterns.sort();
        return filter.left(open + 1) + patterns.join(u' ') + u')';
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_files;
    DemoServiceProcess m_service;
    AppHarness m_app;
    QObject *m_dialog = nullptr;
};

ORDALIS_INTEGRATION_MAIN(FileChooserTest)
#include "tst_file_chooser.moc"
