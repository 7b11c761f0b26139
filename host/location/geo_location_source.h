#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace ordalis {

// Authorization to locate the user, by its raw numbers as logs report them.
enum class GeoAuthorization {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

struct GeoFix
{
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 0; // metres
    QDateTime timestamp;
};

// What the geolocation bridge needs of the machine's location service: an
// authorization that the user grants once, and one-shot locations. Answers
// arrive later through the listener, on the main thread.
class GeoLocationSource
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void authorizationChanged(GeoAuthorization status) = 0;
        // The question was closed without an answer: still undecided.
        virtual void authorizationDismissed() = 0;
        // Oldest first; may be empty.
        virtual void locationsDelivered(const QList<GeoFix> &fixes) = 0;
        // denied: the user or the system refused to locate.
        virtual void locationFailed(const QString &description, bool denied) = 0;
    };

    virtual ~GeoLocationSource() = default;

    void setListener(Listener *listener) { m_listener = listener; }

    virtual GeoAuthorization authorization() const = 0;
    // Asks the user; the answer comes as authorizationChanged, or
    // authorizationDismissed.
    virtual void requestWhenInUseAuthorization() = 0;
    // One location, or a failure.
    virtual void requestLocation() = 0;

protected:
    Listener *listener() const { return m_listener; }

private:
    Listener *m_listener = nullptr;
};

} // namespace ordalis
