#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace ordalis::testing {

// Stands in for the desktop's handlers of the schemes links may open, and
// records what the app asked them to open.
class OpenerRecord : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

    OpenerRecord()
    {
        for (const char *scheme : {"tel", "mailto", "sms", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenerRecord() override
    {
        for (const char *scheme : {"tel", "mailto", "sms", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace ordalis::testing
