#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The find bar over the page on show: what is looked for, in which web view,
// and the engine's count of matches. The views carry out the searches it
// asks for (findRequested) and report their results back.
class FindInPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The web view on show (the selected tab's or the top pushed page's).
    Q_PROPERTY(QObject *viewOnShow READ viewOnShow WRITE setViewOnShow NOTIFY viewOnShowChanged)
    Q_PROPERTY(int activeMatch READ activeMatch NOTIFY resultChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY resultChanged)
    Q_PROPERTY(QString matchLabel READ matchLabel NOTIFY resultChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY resultChanged)

public:
    explicit FindInPage(QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QObject *viewOnShow() const { return m_viewOnShow; }
    // Another page coming on show closes the bar: it searched the page before.
    void setViewOnShow(QObject *view);
    int activeMatch() const { return m_activeMatch; }
    int matchCount() const { return m_matchCount; }
    QString matchLabel() const { return labelFor(m_text, m_answered, m_activeMatch, m_matchCount, m_language); }
    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    // "3 de 12": nothing before the first answer or with nothing to look for.
    static QString labelFor(const QString &text, bool answered, int activeMatch, int matchCount,
                            const QString &language);

    // Ctrl+F: opens on the page on show, searching again for what was looked
    // for last; the field takes the keys (focusRequested).
    Q_INVOKABLE void show();
    // Esc: closes the bar and takes the highlight off the page.
    Q_INVOKABLE void close();
    Q_INVOKABLE void findNext();
    Q_INVOKABLE void findPrevious();
    // A view's answer to a search; answers of other views or of a closed bar
    // are old news.
    Q_INVOKABLE void reportResult(QObject *view, int activeMatch, int matchCount);

signals:
    void openChanged();
    void textChanged();
    void viewOnShowChanged();
    void resultChanged();
    void focusRequested();
    // For the view: search text (empty: stop and clear the highlight).
    void findRequested(QObject *view, const QString &text, bool backward);

private:
    void search(bool backward);
    void setResult(bool answered, int activeMatch, int matchCount);

    bool m_open = false;
    QString m_text;
    QPointer<QObject> m_viewOnShow;
    // The view searched while the bar is open.
    QPointer<QObject> m_view;
    bool m_answered = false;
    int m_activeMatch = 0;
    int m_matchCount = 0;
    QString m_language;
};

} // namespace ordalis
