#pragma once

#include <QString>

namespace ordalis {

// The location source for the bridge: an NMEA file to replay; empty (the
// default) for the platform's own. Takes effect at the first install.
void mtGeoUsarNmea(const QString &file);

// Gives every web view of the shared profile the geolocation front end and
// the bridge behind it, once per process however often it is asked.
void mtGeoInstalarSwizzle();

} // namespace ordalis
