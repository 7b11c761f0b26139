#pragma once

#include <QString>

namespace ordalis {

// The script every document of every web view runs at its start: a
// navigator.geolocation answered by the app, and a permissions.query that
// reports "prompt" for geolocation. Requests go out as an XHR to the mtgeo:
// scheme (which never holds the document's load event), one at a time per
// document; the answer, the text of a window.__mtGeoDone call, is read back
// and made in the same document, so a frame is answered in its own.
QString mtGeoPageScript();

} // namespace ordalis
