#include "location/qt_location_source.h"

#include "desktop/permissions.h"
#include "launch/app_id.h"
#include "location/geo_log.h"

#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// How long the desktop's service may take for one position: a request that
// never hears back must still be answered.
constexpr int kUpdateTimeoutMs = 30000;

// The desktop's service asks the user through its agent, which knows the
// app by its installed desktop entry; every method it has, at the accuracy
// a page may ask for.
QGeoPositionInfoSource *createDesktopSource(QObject *parent)
{
    QGeoPositionInfoSource *source =
        QGeoPositionInfoSource::createDefaultSource({{u"desktopId"_s, kAppId.toString()}}, parent);
    if (source)
        source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    return source;
}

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
        m_source = createDesktopSource(this);
    }
    if (!m_source) {
        mtGeoLog(u"ubicacion: no hay servicio de ubicacion"_s);
        return;
    }
    connectSource();
}

void QtLocationSource::connectSource()
{
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationSource::positionUpdated);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &QtLocationSource::errorOccurred);
}

GeoAuthorization QtLocationSource::authorization() const
{
    switch (Permissions::location()) {
    case PermissionState::Allowed:
        return GeoAuthorization::AuthorizedWhenInUse;
    case PermissionState::Refused:
        return GeoAuthorization::Denied;
    case PermissionState::NotDecided:
        break;
    }
    return GeoAuthorization::NotDetermined;
}

void QtLocationSource::requestWhenInUseAuthorization()
{
    // Like the system's prompt: one question at a time, and once answered,
    // not again.
    if (m_asking || authorization() != GeoAuthorization::NotDetermined || !m_prompt)
        return;
    m_asking = true;
    QPointer<QtLocationSource> self(this);
    m_prompt([self](PermissionAnswer answer) {
        if (!self)
            return;
        self->m_asking = false;
        if (answer == PermissionAnswer::Dismissed) {
            if (self->listener())
                self->listener()->authorizationDismissed();
            return;
        }
        const bool allowed = answer == PermissionAnswer::Allowed;
        Permissions::setLocation(allowed ? PermissionState::Allowed : PermissionState::Refused);
        const auto status = allowed ? GeoAuthorization::AuthorizedWhenInUse : GeoAuthorization::Denied;
        if (self->listener())
            self->listener()->authorizationChanged(status);
    });
}

void QtLocationSource::requestLocation()
{
    // The desktop's service failed last time: ask it afresh rather than
    // wait on what the failed request left behind.
    if (!m_source && !m_replay && (m_source = createDesktopSource(this)))
        connectSource();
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
    m_source->requestUpdate(m_replay ? 0 : kUpdateTimeoutMs);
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
    if (error != QGeoPositionInfoSource::NoError && !m_replay && m_source) {
        m_source->deleteLater();
        m_source = nullptr;
    }
    if (!listener())
        return;
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        // The user's own answer is the app's question, already given. The
        // desktop's service refuses for reasons of its own as well (no agent
        // to ask, a client it would not make), and Qt tells them all alike:
        // the position is unavailable, as a browser says.
        listener()->locationFailed(u"acceso denegado por el sistema"_s, false);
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
