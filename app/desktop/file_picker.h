#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// What the app's own file dialog inside the window holds: the folder on
// show, the filter that applies, the files picked or the name typed. Used
// where the desktop offers no chooser of its own, for opening one file or
// several and for saving; FilePickerView draws it over the folder's listing.
class FilePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int fileMode READ fileMode WRITE setFileMode NOTIFY fileModeChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY filterChanged)
    Q_PROPERTY(QStringList filterPatterns READ filterPatterns NOTIFY filterChanged)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY defaultSuffixChanged)
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QStringList selectedPaths READ selectedPaths NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY selectionChanged)
    // The answer as it stands: the files picked, or the file a save names.
    Q_PROPERTY(QList<QUrl> selectedFiles READ selectedFiles NOTIFY canAcceptChanged)
    Q_PROPERTY(QUrl selectedFile READ selectedFile NOTIFY canAcceptChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceQuestionChanged)

public:
    // As Qt Quick Dialogs' FileDialog.fileMode numbers them.
    enum FileMode { OpenFile = 0, OpenFiles = 1, SaveFile = 2 };
    Q_ENUM(FileMode)

    explicit FilePicker(QObject *parent = nullptr);

    int fileMode() const { return m_fileMode; }
    void setFileMode(int mode);
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index);
    QStringList filterPatterns() const;
    QString defaultSuffix() const { return m_defaultSuffix; }
    void setDefaultSuffix(const QString &suffix);
    QUrl folder() const { return QUrl::fromLocalFile(m_folder); }
    // A local folder that exists; anything else is ignored.
    void setFolder(const QUrl &folder);
    QString folderPath() const { return m_folder; }
    bool canGoUp() const;
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    QStringList selectedPaths() const { return m_selected; }
    // "2 archivos elegidos"; empty when nothing is picked.
    QString selectionSummary() const;
    QList<QUrl> selectedFiles() const;
    QUrl selectedFile() const;
    bool canAccept() const { return !selectedFiles().isEmpty(); }
    // Asked before a save replaces a file: empty unless accept() found the
    // file there; the next accept() replaces it.
    QString replaceQuestion() const { return m_replaceQuestion; }

    // The glob patterns of a filter as "Name (*.a *.b)"; every file for a
    // filter without them.
    static QStringList patternsOf(const QString &filter);
    // The file a save names: name in folder, with suffix added when it has
    // none; empty when name is no plain file name (empty, a path, "..").
    static QString saveTarget(const QString &folder, const QString &name, const QString &suffix);

    // A fresh dialog in folder (home when that is not a folder), with the
    // name of selectedFile for a save, the first filter, nothing picked.
    Q_INVOKABLE void start(const QUrl &folder, const QUrl &selectedFile);
    // A click or Space on an entry: a folder opens; a file is taken (open
    // one, save: its name in the field) or taken and let go (open several).
    Q_INVOKABLE void pick(const QString &path, bool isFolder);
    // Enter or a double click on an entry: a folder opens; a file is taken
    // and the dialog answers (several: with those picked, this one when none).
    Q_INVOKABLE void activate(const QString &path, bool isFolder);
    Q_INVOKABLE void goUp();
    // The dialog's accept button; false when there is nothing to give yet,
    // or the save first asks whether to replace a file.
    Q_INVOKABLE bool accept();
    Q_INVOKABLE void reject();
    // An entry's second line: its size and date, or that it is a folder.
    Q_INVOKABLE QString details(qint64 size, const QDateTime &modified, bool isFolder) const;

signals:
    void fileModeChanged();
    void nameFiltersChanged();
    void filterChanged();
    void defaultSuffixChanged();
    void folderChanged();
    void fileNameChanged();
    void selectionChanged();
    void canAcceptChanged();
    void replaceQuestionChanged();
    // The user's answer: selectedFiles holds it.
    void accepted();
    void rejected();

private:
    void enterFolder(const QString &path);
    void setSelected(const QStringList &paths);
    void setReplaceQuestion(const QString &question);

    int m_fileMode = OpenFile;
    QStringList m_nameFilters;
    int m_filterIndex = 0;
    QString m_defaultSuffix;
    QString m_folder;
    QString m_fileName;
    QStringList m_selected;
    QString m_replaceQuestion;
    // The file the question is about: the next accept of it replaces it.
    QString m_replaceTarget;
    QString m_language;
};

} // namespace ordalis
