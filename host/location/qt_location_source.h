#pragma once

#include "desktop/permissions.h"
#include "location/geo_location_source.h"

#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace ordalis {

// The location service on Qt Positioning: the platform's default source
// (GeoClue on Linux), or an NMEA file replayed. The user's authorization is
// the app's own question, asked once and remembered.
class QtLocationSource : public QObject, public GeoLocationSource
{
    Q_OBJECT

public:
    // Shows the question and calls back with the user's answer.
    using Prompt = std::function<void(std::function<void(PermissionAnswer)>)>;

    // nmeaFile empty: the platform's default source.
    QtLocationSource(const QString &nmeaFile, Prompt prompt, QObject *parent = nullptr);

    GeoAuthorization authorization() const override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;

private:
    void connectSource();
    void positionUpdated(const QGeoPositionInfo &info);
    void errorOccurred(QGeoPositionInfoSource::Error error);

    QPointer<QGeoPositionInfoSource> m_source;
    Prompt m_prompt;
    bool m_asking = false;
    bool m_replay = false; // an NMEA file, not a live source
};

} // namespace ordalis
