#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Saves the page on show as a PDF: Ctrl+P, or the page's window.print()
// right after the user's click in it. Asks where with a save dialog, one at
// a time; a page cannot open it on its own or again while it is up.
class PagePrinter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dialogOpen READ isDialogOpen NOTIFY dialogOpenChanged)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY dialogOpenChanged)
    Q_PROPERTY(QUrl folder READ folder NOTIFY dialogOpenChanged)
    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    Q_PROPERTY(QString acceptLabel READ acceptLabel CONSTANT)
    Q_PROPERTY(QString rejectLabel READ rejectLabel CONSTANT)
    Q_PROPERTY(QString nameFilter READ nameFilter CONSTANT)
    // The paper of the user's locale, as a QPageSize::PageSizeId.
    Q_PROPERTY(int pageSizeId READ pageSizeId CONSTANT)

public:
    // A title longer than this is cut for the file's name.
    static constexpr int kMaxNameLength = 80;

    explicit PagePrinter(QObject *parent = nullptr);

    bool isDialogOpen() const { return m_dialogOpen; }
    QUrl suggestedFile() const { return m_suggestedFile; }
    QUrl folder() const { return m_folder; }
    QString dialogTitle() const;
    QString acceptLabel() const;
    QString rejectLabel() const;
    QString nameFilter() const;
    int pageSizeId() const { return m_pageSizeId; }
    void setLanguage(const QString &language) { m_language = language; }
    // Where the dialog opens (the user's documents folder by default).
    void setFolder(const QUrl &folder) { m_folder = folder; }

    // A file name for a page's title: no folder separators or control
    // characters, not too long, "página.pdf" for an empty title.
    static QString fileNameFor(const QString &title, const QString &language);

    // Ctrl+P on view.
    Q_INVOKABLE void requestByUser(QObject *view, const QString &title);
    // The page's window.print(); userActivation: the user's click or key in
    // that view a moment ago (used up by this request).
    Q_INVOKABLE void requestByPage(QObject *view, const QString &title, bool userActivation);
    // The dialog's answer.
    Q_INVOKABLE void save(const QUrl &file);
    Q_INVOKABLE void cancel();
    // The view's word on the PDF.
    Q_INVOKABLE void printFinished(const QString &path, bool success);

signals:
    void dialogOpenChanged();
    // For the QML dialog: ask the user where.
    void dialogRequested();
    // For the view: write the PDF to path.
    void printRequested(QObject *view, const QString &path);

private:
    void openDialog(QObject *view, const QString &title, const QString &by);
    // One line for a run of refused requests, not one per request.
    void refuse(const QString &why);

    bool m_dialogOpen = false;
    QPointer<QObject> m_view;
    QUrl m_suggestedFile;
    QUrl m_folder;
    QString m_language;
    int m_pageSizeId;
    bool m_refusing = false;
};

} // namespace ordalis
