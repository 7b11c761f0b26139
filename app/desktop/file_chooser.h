#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The file dialog for a page's <input type=file>: opened by the user's
// click or key on the input, one at a time, with the input's accepted types
// as filters, in the app's language. Only the files the user picked reach
// the page; a cancelled dialog leaves the input as it was.
class FileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dialogOpen READ isDialogOpen NOTIFY dialogChanged)
    Q_PROPERTY(bool multiple READ multiple NOTIFY dialogChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY dialogChanged)
    Q_PROPERTY(QString title READ title NOTIFY dialogChanged)
    Q_PROPERTY(QString acceptLabel READ acceptLabel NOTIFY dialogChanged)
    Q_PROPERTY(QString rejectLabel READ rejectLabel NOTIFY dialogChanged)
    Q_PROPERTY(QUrl folder READ folder NOTIFY dialogChanged)

public:
    // The engine's kinds of request (WebEngine's FileDialogRequest.mode).
    enum Mode { Open = 0, OpenMultiple = 1, UploadFolder = 2, Save = 3 };
    Q_ENUM(Mode)

    explicit FileChooser(QObject *parent = nullptr);

    bool isDialogOpen() const { return m_dialogOpen; }
    bool multiple() const { return m_mode == OpenMultiple; }
    QStringList nameFilters() const { return m_nameFilters; }
    QString title() const;
    QString acceptLabel() const;
    QString rejectLabel() const;
    QUrl folder() const { return m_folder; }
    void setLanguage(const QString &language) { m_language = language; }

    // The page in view asks for files. userActivation: the user's click or
    // key in that view a moment ago (used up by this request). True when
    // the dialog opens; the view answers the page once answered() names it.
    Q_INVOKABLE bool request(QObject *view, int mode, const QStringList &acceptedMimeTypes, bool userActivation);
    // The dialog's answers.
    Q_INVOKABLE void choose(const QList<QUrl> &files);
    Q_INVOKABLE void cancel();

    // The local files among picked, as paths for the page: one at most
    // unless multiple; anything that is not a local file is left out.
    static QStringList pathsFor(const QList<QUrl> &picked, bool multiple);

signals:
    void dialogChanged();
    // For the QML dialog: ask the user.
    void dialogRequested();
    // For the view: hand files to the page (accepted), or leave it as it was.
    void answered(QObject *view, bool accepted, const QStringList &files);

private:
    void finish(bool accepted, const QStringList &files);

    bool m_dialogOpen = false;
    int m_mode = Open;
    QPointer<QObject> m_view;
    QStringList m_nameFilters;
    QUrl m_folder;
    QString m_language;
};

} // namespace ordalis
