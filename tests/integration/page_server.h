#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace ordalis::testing {

// A second origin on 127.0.0.1 for the tests: serves the HTML it is given,
// as a third party (an ad, a widget, an attacker) would.
class PageServer : public QAbstractHttpServer
{
public:
    explicit PageServer(QObject *parent = nullptr) : QAbstractHttpServer(parent) {}

    bool start();
    // "http://127.0.0.1:<port>"
    QString origin() const { return m_origin; }

    // Serves html at path (query ignored).
    void setPage(const QString &path, const QByteArray &html)
    {
        m_stalled.remove(path);
        m_held.remove(path);
        m_headers.remove(path);
        m_pages.insert(path, html);
    }
    // Serves bytes at path as a file to save under fileName (Content-
    // Disposition attachment), of contentType.
    void setDownload(const QString &path, const QByteArray &bytes, const QByteArray &contentType,
                     const QString &fileName)
    {
        m_stalled.remove(path);
        m_held.remove(path);
        m_pages.insert(path, bytes);
        m_headers.insert(path, "Content-Type: " + contentType + "\r\nContent-Disposition: attachment; filename=\""
                                   + fileName.toUtf8() + "\"\r\n");
    }
    // How an answer at path never ends: nothing at all, or a page whose body
    // comes a few bytes at a time, for ever.
    enum class Stall { Silent, Trickle };
    void setStalled(const QString &path, Stall how) { m_stalled.insert(path, how); }
    // Requests for path wait, unanswered, until release(path) answers them
    // with what path serves.
    void hold(const QString &path) { m_held.insert(path); }
    void release(const QString &path);
    // How many times path was asked for.
    int hits(const QString &path) const { return m_hits.value(path); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void answer(const QString &path, QTcpSocket *socket) const;

    QString m_origin;
    QHash<QString, QByteArray> m_pages;
    // A path's own headers, in place of an HTML page's.
    QHash<QString, QByteArray> m_headers;
    QHash<QString, Stall> m_stalled;
    QHash<QString, int> m_hits;
    QSet<QString> m_held;
    QHash<QString, QList<QPointer<QTcpSocket>>> m_waiting;
};

} // namespace ordalis::testing
