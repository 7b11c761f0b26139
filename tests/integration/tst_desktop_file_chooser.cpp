// A page's file field on a desktop that offers its own file chooser (the
// XDG desktop portal with its GTK backend, as on GNOME): the user's click
// opens the desktop's chooser, a window of its own in the desktop's
// language, and the several files the user picks in it reach the page of a
// field that takes several. Ctrl+P asks where to save in it too, under the
// page's name, and the PDF lands where the user said.
#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "desktop/desktop_dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

QString langText(const char *key)
{
    return Lang::t(QString::fromLatin1(key), AppLocale::appLanguage());
}

// Runs a program to its end; its standard output, nothing when it failed.
std::optional<QString> run(const QString &program, const QStringList &arguments, int timeoutMs = 20000)
{
    QProcess process;
    process.start(program, arguments);
    // The app answers the accessibility bus meanwhile: a reader of the
    // desktop's windows asks every application.
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The X window with exactly that title, or 0.
qulonglong windowTitled(const QString &title)
{
    const QString found =
        run(u"xdotool"_s, {u"search"_s, u"--name"_s, u"^"_s + QRegularExpression::escape(title) + u"$"_s})
            .value_or(QString());
    return found.section(u'\n', 0, 0).trimmed().toULongLong();
}

} // namespace

class DesktopFileChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        for (const auto &[name, bytes] :
             {std::pair{"recibo.pdf", "%PDF-1.4 recibo"}, {"foto.png", "no es una imagen"}}) {
            QFile file(m_files.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The user's documents folder, where Ctrl+P suggests the PDF.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty() && QDir().mkpath(config));
        QFile userDirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + m_files.path().toUtf8() + "\"\n");
        userDirs.close();
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        // The portal's chooser answered: the dialogs go to it.
        QTRY_VERIFY2_WITH_TIMEOUT(DesktopDialogs::instance().native(), qPrintable(m_app.lastLines()), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    // The desktop's chooser, in Spanish, gives the page both files.
    void severalFilesFromTheDesktopsChooser()
    {
        QVERIFY(m_app.addFileField(u"multiple"_s));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampoArchivo"_s));
        QVERIFY(m_app.waitForLineSince(mark, u"ARCHIVO: selector abierto"_s, 5000));
        const QString title = langText("file_chooser_title_multiple");
        qulonglong chooser = 0;
        QTRY_VERIFY_WITH_TIMEOUT((chooser = windowTitled(title)) != 0, kSlow);

        // What it says, read as a screen reader reads it.
        const QStringList texts = dialogTexts(title);
        const QString all = texts.join(u" | "_s);
        QVERIFY2(texts.contains(langText("file_chooser_open")), qPrintable(all));
        QVERIFY2(texts.contains(u"_Cancelar"_s) || texts.contains(u"Cancelar"_s), qPrintable(all));
        for (const QString &english : {u"Cancel"_s, u"_Cancel"_s, u"Name"_s, u"Size"_s, u"Modified"_s})
            QVERIFY2(!texts.contains(english), qPrintable(english + u" in "_s + all));

        // The user types the folder on the chooser's keyboard (it has the
        // keys), takes every file in it, and opens them.
        QTRY_VERIFY_WITH_TIMEOUT(activeWindow() == chooser, 5000);
        QVERIFY(xdotool({u"key"_s, u"ctrl+l"_s}));
        const QString typed = m_files.path() + u"/"_s;
        QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"20"_s, typed}));
        QVERIFY2(dialogTexts(title, typed).contains(typed), qPrintable(typed));
        QVERIFY(xdotool({u"key"_s, u"Return"_s}));
        // The chooser shows the folder: its name in the path bar.
        const QString folder = QDir(m_files.path()).dirName();
        QVERIFY2(dialogTexts(title, folder).contains(folder), qPrintable(folder));
        QVERIFY(xdotool({u"key"_s, u"ctrl+a"_s}));
        saveScreen(u"desktop-file-chooser-"_s + AppLocale::appLanguage());
        QVERIFY(xdotool({u"key"_s, u"Return"_s}));
        QVERIFY2(m_app.waitForLineSince(mark, u"ARCHIVO: 2 elegido(s)"_s, kSlow), qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s,
                                         u"Array.from(document.getElementById('mtCampoArchivo').files)"
                                         ".map(function (f) { return f.name; }).sort().join(',')"_s,
                                         u"foto.png,recibo.pdf"_s),
                 u"foto.png,recibo.pdf"_s);
        QTRY_COMPARE_WITH_TIMEOUT(windowTitled(title), 0ull, 5000);
    }

    // Ctrl+P: the desktop's chooser asks where, with the page's name
    // filled in; Enter takes it, and the PDF is written there.
    void saveDialogIsTheDesktopsToo()
    {
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        const qsizetype mark = m_app.lineMark();
        QTest::keyClick(m_app.window(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(m_app.waitForLineSince(mark, u"IMPRIMIR: dialogo abierto"_s, 5000));
        const QString title = langText("print_dialog_title");
        qulonglong chooser = 0;
        QTRY_VERIFY_WITH_TIMEOUT((chooser = windowTitled(title)) != 0, kSlow);
        const QStringList texts = dialogTexts(title, u".pdf"_s, true);
        const QString all = texts.join(u" | "_s);
        QVERIFY2(texts.contains(langText("print_dialog_save")), qPrintable(all));
        QVERIFY2(texts.contains(u"_Cancelar"_s) || texts.contains(u"Cancelar"_s), qPrintable(all));
        const auto name =
            std::find_if(texts.cbegin(), texts.cend(), [](const QString &text) { return text.endsWith(u".pdf"_s); });
        QVERIFY2(name != texts.cend(), qPrintable(all));
        saveScreen(u"desktop-save-dialog-"_s + AppLocale::appLanguage());

        QTRY_VERIFY_WITH_TIMEOUT(activeWindow() == chooser, 5000);
        QVERIFY(xdotool({u"key"_s, u"Return"_s}));
        const QString path = m_files.filePath(*name);
        QVERIFY2(m_app.waitForLineSince(mark, u"IMPRIMIR: PDF guardado en "_s + path, kSlow),
                 qPrintable(m_app.lastLines()));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }

private:
    static bool xdotool(const QStringList &arguments) { return run(u"xdotool"_s, arguments).has_value(); }

    // What the window titled title says; with awaited, once it says that
    // (or, with ending, something that ends with it).
    static QStringList dialogTexts(const QString &title, const QString &awaited = {}, bool ending = false)
    {
        QStringList arguments{QString::fromUtf8(ORDALIS_DIALOG_TEXTS_SCRIPT), title};
        if (!awaited.isEmpty())
            arguments.append((ending ? u"*"_s : QString()) + awaited);
        return run(QString::fromUtf8(ORDALIS_SYSTEM_PYTHON_PATH), arguments, 30000)
            .value_or(QString())
            .split(u'\n', Qt::SkipEmptyParts);
    }

    static qulonglong activeWindow()
    {
        return run(u"xdotool"_s, {u"getactivewindow"_s}).value_or(QString()).trimmed().toULongLong();
    }

    // The whole screen: the desktop's chooser is a window of its own.
    void saveScreen(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(400); // drawn
        QVERIFY(m_app.window()->screen()->grabWindow(0).save(dir + u'/' + name + u".png"_s));
    }

    QTemporaryDir m_files;
    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(DesktopFileChooserTest)
#include "tst_desktop_file_chooser.moc"
