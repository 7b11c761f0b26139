#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>

namespace ordalis::testing {

// The demo service in a child process for the length of a test.
class DemoServiceProcess
{
public:
    DemoServiceProcess() = default;
    ~DemoServiceProcess();
    DemoServiceProcess(const DemoServiceProcess &) = delete;
    DemoServiceProcess &operator=(const DemoServiceProcess &) = delete;

    // port 0 picks a free port. Returns false if it did not come up.
    bool start(quint16 port = 0);
    void stop();

    QString origin() const { return m_origin; }
    quint16 port() const;

    // A port that nothing listens on right now.
    static quint16 freePort();

    // The requests the service recorded since start or the last reset,
    // oldest first: [{"path", "userAgent", "acceptLanguage"}, ...].
    QJsonArray requests() const;
    bool resetRecords() const;

private:
    QProcess m_process;
    QString m_origin;
};

} // namespace ordalis::testing
