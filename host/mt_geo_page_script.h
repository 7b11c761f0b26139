#pragma once

#include <QString>

namespace ordalis {

// The script every document of every web view runs at its start: a
// navigator.geolocation answered by the app, and a permissions.query that
// reports "prompt" for geolocation. Requests go out as a script load from
// the mtgeo: scheme, whose answer runs window.__mtGeoDone in the same
// document, so a frame is answered in its own document.
QString mtGeoPageScript();

} // namespace ordalis
