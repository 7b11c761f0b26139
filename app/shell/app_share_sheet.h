#pragma once

#include "base/qml_singleton.h"
#include "platform/share_sheet.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

class UrlLauncher;

// The share sheet of this desktop app: a bottom sheet over the whole window
// (ShareSheetView.qml) offering what a desktop can do with a link or a file.
// A request replaces the one on show. The bottom sheet spans the window, so
// the anchor rectangle that popover sheets point at has no use here.
class AppShareSheet : public QObject, public ShareSheet
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ isOpen NOTIFY currentChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY currentChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY currentChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY currentChanged)
    Q_PROPERTY(QString link READ link NOTIFY currentChanged)
    Q_PROPERTY(bool canOpenInBrowser READ canOpenInBrowser NOTIFY currentChanged)

public:
    enum Kind { Nothing, Link, File };
    Q_ENUM(Kind)
    enum Label {
        CopyLink,
        OpenInBrowser,
        SaveCopy,
        OpenFolder,
        Cancel,
        SaveDialogTitle,
        SaveDialogAccept,
    };
    Q_ENUM(Label)

    static AppShareSheet &instance();
    static AppShareSheet *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    void shareUri(const QUrl &uri, const QRectF &sharePositionOrigin, Done done) override;
    void shareFiles(const QStringList &paths, const QRectF &sharePositionOrigin, Done done) override;
    // The first window of the app.
    QSizeF windowLogicalSize() const override;

    bool isOpen() const { return m_current.has_value(); }
    Kind kind() const { return m_current ? m_current->kind : Nothing; }
    // Link: its host (or the whole link when it has none). File: its name.
    QString headline() const;
    // Link: the whole link. File: its size.
    QString detail() const;
    QString link() const;
    // Only web links go to the browser; other schemes would start whatever
    // program claims them.
    bool canOpenInBrowser() const;

    static QString labelText(Label label, const QString &language);
    Q_INVOKABLE QString label(ordalis::AppShareSheet::Label label) const;

    // The actions; each closes the sheet.
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void openInBrowser();
    Q_INVOKABLE void openFolder();
    // Closes the sheet and asks the view for a save dialog (saveCopyRequested);
    // the chosen target then goes to saveCopyTo.
    Q_INVOKABLE void requestSaveCopy();
    // Copies the file of the last requestSaveCopy to target, replacing it.
    Q_INVOKABLE bool saveCopyTo(const QUrl &target);
    Q_INVOKABLE void close();

    // Where the browser and the file manager are started (tests hand in fakes).
    void setUrlLauncher(UrlLauncher *launcher);

signals:
    void currentChanged();
    void saveCopyRequested(const QUrl &suggestedFile, const QUrl &folder);

private:
    explicit AppShareSheet(QObject *parent = nullptr);

    struct Request
    {
        Kind kind = Nothing;
        QUrl link;
        QString filePath;
        qint64 fileSize = 0;
    };

    void show(Request request, Done done);
    void reply(Done done, const QString &error);

    std::optional<Request> m_current;
    QString m_fileToSave;
    UrlLauncher *m_launcher;
};

} // namespace ordalis
