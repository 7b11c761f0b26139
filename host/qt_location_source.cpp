#include "qt_location_source.h"

#include "geo_log.h"

#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QSettings>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

const QString kAuthorizationKey = u"geolocation/authorization"_s;

} // namespace

QtLocationSource::QtLocationSource(const QString &nmeaFile, Prompt prompt, QObject *parent)
    : QObject(parent), m_prompt(std::move(prompt))
{
    if (!nmeaFile.isEmpty()) {
        auto *file = new QFile(nmeaFile, this);
        if (file->open(QIODevice::ReadOnly)) {
            auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
            nmea->setDevice(file);
            // A consumer receiver's error, in metres per unit of HDOP.
            nmea->setUserEquivalentRangeError(5.0);
            m_source = nmea;
            m_replay = true;
        } else {
            mtGeoLog(u"ubicacion: no se puede leer "_s + nmeaFile);
        }
    } else {
        m_source = QGeoPositionInfoSource::createDefaultSource(this);
    }
    if (!m_source) {
        mtGeoLog(u"ubicacion: no hay servicio de ubicacion"_s);
        return;
    }
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationSource::positionUpdated);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &QtLocationSource::errorOccurred);
}

GeoAuthorization QtLocationSource::authorization() const
{
    const int stored = QSettings().value(kAuthorizationKey, 0).toInt();
    return stored == int(GeoAuthorization::AuthorizedWhenInUse) ? GeoAuthorization::AuthorizedWhenInUse
           : stored == int(GeoAuthorization::Denied)            ? GeoAuthorization::Denied
                                                                : GeoAuthorization::NotDetermined;
}

void QtLocationSource::requestWhenInUseAuthorization()
{
    // Like the system's prompt: one question at a time, and only once.
    if (m_asking || authorization() != GeoAuthorization::NotDetermined || !m_prompt)
        return;
    m_asking = true;
    QPointer<QtLocationSource> self(this);
    m_prompt([self](bool allowed) {
        if (!self)
            return;
        self->m_asking = false;
        const auto status = allowed ? GeoAuthorization::AuthorizedWhenInUse : GeoAuthorization::Denied;
        QSettings().setValue(kAuthorizationKey, int(status));
        if (self->listener())
            self->listener()->authorizationChanged(status);
    });
}

void QtLocationSource::requestLocation()
{
    if (!m_source) {
        // Answered later, like a real source: never while asked.
        QTimer::singleShot(0, this, [this] {
            if (listener())
                listener()->locationFailed(u"no hay servicio de ubicacion"_s, false);
        });
        return;
    }
    // A replayed file's last position stands once read: the file may have
    // run out long ago.
    if (m_replay && m_source->lastKnownPosition().isValid()) {
        QTimer::singleShot(0, this, [this] { positionUpdated(m_source->lastKnownPosition()); });
        return;
    }
    m_source->requestUpdate();
}

void QtLocationSource::positionUpdated(const QGeoPositionInfo &info)
{
    if (!listener() || !info.isValid())
        return;
    const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    // Stamped when it arrives: a replayed file carries the times it was
    // recorded at, and what counts is how old the app's knowledge is.
    listener()->locationsDelivered({GeoFix{info.coordinate().latitude(), info.coordinate().longitude(),
                                           std::isnan(accuracy) ? 0.0 : accuracy, QDateTime::currentDateTimeUtc()}});
}

void QtLocationSource::errorOccurred(QGeoPositionInfoSource::Error error)
{
    if (!listener())
        return;
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        listener()->locationFailed(u"acceso denegado por el sistema"_s, true);
        break;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        listener()->locationFailed(u"sin posicion a tiempo"_s, false);
        break;
    case QGeoPositionInfoSource::ClosedError:
        listener()->locationFailed(u"servicio de ubicacion cerrado"_s, false);
        break;
    case QGeoPositionInfoSource::NoError:
        break;
    case QGeoPositionInfoSource::UnknownSourceError:
        listener()->locationFailed(u"error del servicio de ubicacion"_s, false);
        break;
    }
}

} // namespace ordalis
