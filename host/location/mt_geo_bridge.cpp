#include "location/mt_geo_bridge.h"

#include "location/geo_log.h"

#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// A location this young answers a request without a new location request.
constexpr qint64 kReuseMs = 60 * 1000;

constexpr int kPermissionDenied = 1;
constexpr int kPositionUnavailable = 2;

} // namespace

MtGeoBridge::MtGeoBridge(GeoLocationSource &source, Clock clock, QObject *parent)
    : QObject(parent), m_manager(source), m_clock(std::move(clock))
{
    m_manager.setListener(this);
}

MtGeoBridge::~MtGeoBridge()
{
    m_manager.setListener(nullptr);
}

void MtGeoBridge::pageRequest(const QJsonValue &body, Reply reply)
{
    const QJsonValue idValue = body.toObject().value(u"id"_s);
    const double number = idValue.toDouble(std::nan(""));
    // Only a whole number that fits is a request number.
    if (!body.isObject() || !idValue.isDouble() || !std::isfinite(number) || std::trunc(number) != number
        || std::abs(number) > std::numeric_limits<int>::max() || !reply)
        return;
    const int id = int(number);
    mtGeoLog(u"peticion de la pagina id=%1 estado=%2"_s.arg(id).arg(int(m_manager.authorization())));
    if (m_ultima && m_ultima->timestamp.msecsTo(m_clock()) < kReuseMs) {
        responder(reply, id, true, m_ultima->latitude, m_ultima->longitude, m_ultima->horizontalAccuracy, 0);
        return;
    }
    m_pending.append({std::move(reply), id});
    avanzar();
}

void MtGeoBridge::avanzar()
{
    if (m_pending.isEmpty())
        return;
    switch (m_manager.authorization()) {
    case GeoAuthorization::Restricted:
    case GeoAuthorization::Denied:
        fallar(kPermissionDenied);
        return;
    case GeoAuthorization::NotDetermined:
        m_manager.requestWhenInUseAuthorization();
        return;
    case GeoAuthorization::AuthorizedAlways:
    case GeoAuthorization::AuthorizedWhenInUse:
        // The request in flight serves everyone waiting.
        if (m_solicitando)
            return;
        m_solicitando = true;
        m_manager.requestLocation();
        return;
    }
}

void MtGeoBridge::fallar(int code)
{
    const QList<Pending> taken = std::exchange(m_pending, {});
    m_solicitando = false;
    for (const Pending &request : taken)
        responder(request.reply, request.id, false, 0, 0, 0, code);
}

void MtGeoBridge::authorizationChanged(GeoAuthorization status)
{
    mtGeoLog(u"cambio de permiso estado=%1"_s.arg(int(status)));
    avanzar();
}

void MtGeoBridge::authorizationDismissed()
{
    // As a browser does: this request is refused, the next one asks again.
    mtGeoLog(u"pregunta cerrada sin respuesta: permiso sin decidir"_s);
    fallar(kPermissionDenied);
}

void MtGeoBridge::locationsDelivered(const QList<GeoFix> &fixes)
{
    if (fixes.isEmpty())
        return;
    const GeoFix &fix = fixes.constLast();
    mtGeoLog(u"ubicacion ok precision="_s + realText(fix.horizontalAccuracy));
    m_ultima = fix;
    const QList<Pending> taken = std::exchange(m_pending, {});
    m_solicitando = false;
    for (const Pending &request : taken)
        responder(request.reply, request.id, true, fix.latitude, fix.longitude, fix.horizontalAccuracy, 0);
}

void MtGeoBridge::locationFailed(const QString &description, bool denied)
{
    mtGeoLog(u"error CoreLocation: "_s + description);
    fallar(denied ? kPermissionDenied : kPositionUnavailable);
}

void MtGeoBridge::responder(const Reply &reply, int id, bool ok, double latitude, double longitude, double accuracy,
                            int code)
{
    const QString script = answerScript(id, ok, latitude, longitude, accuracy, code);
    // After the current callback has finished, like any other answer.
    QTimer::singleShot(0, this, [reply, script] { reply(script); });
}

QString MtGeoBridge::answerScript(int id, bool ok, double latitude, double longitude, double accuracy, int code)
{
    return u"window.__mtGeoDone(%1,%2,%3,%4,%5,%6);"_s.arg(id)
        .arg(ok ? u"true"_s : u"false"_s, realText(latitude), realText(longitude), realText(accuracy))
        .arg(code);
}

QString MtGeoBridge::realText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

} // namespace ordalis
