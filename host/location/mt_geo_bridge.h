#pragma once

#include "location/geo_location_source.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ordalis {

// Answers the pages' position requests from the location service: one
// location request at a time for everyone waiting, the last location reused
// for a minute, the user's authorization asked for once.
class MtGeoBridge : public QObject, private GeoLocationSource::Listener
{
    Q_OBJECT

public:
    // Runs a script in the document that asked (the answer's channel).
    using Reply = std::function<void(const QString &script)>;
    using Clock = std::function<QDateTime()>;

    // source must outlive the bridge.
    explicit MtGeoBridge(GeoLocationSource &source, Clock clock = &QDateTime::currentDateTimeUtc,
                         QObject *parent = nullptr);
    ~MtGeoBridge() override;

    // A page's request message, {"id": <integer>}; anything else is ignored.
    void pageRequest(const QJsonValue &body, Reply reply);

    // "window.__mtGeoDone(7,true,40.5,-3.25,65.0,0);"
    static QString answerScript(int id, bool ok, double latitude, double longitude, double accuracy, int code);
    // Shortest text that reads back as the same value, always with a point
    // or an exponent: 0.0, 65.0, 1e-05.
    static QString realText(double value);

    int pendingCount() const { return int(m_pending.size()); }
    bool solicitando() const { return m_solicitando; }

private:
    struct Pending
    {
        Reply reply;
        int id;
    };

    void avanzar();
    void fallar(int code);
    void responder(const Reply &reply, int id, bool ok, double latitude, double longitude, double accuracy, int code);

    // GeoLocationSource::Listener
    void authorizationChanged(GeoAuthorization status) override;
    void authorizationDismissed() override;
    void locationsDelivered(const QList<GeoFix> &fixes) override;
    void locationFailed(const QString &description, bool denied) override;

    GeoLocationSource &m_manager;
    Clock m_clock;
    QList<Pending> m_pending;
    bool m_solicitando = false;
    std::optional<GeoFix> m_ultima;
};

} // namespace ordalis
