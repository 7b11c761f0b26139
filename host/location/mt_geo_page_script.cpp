#include "location/mt_geo_page_script.h"

using namespace Qt::StringLiterals;

namespace ordalis {

QString mtGeoPageScript()
{
    return uR"JS((function () {
  if (window.__mtGeoInstalled) return;
  window.__mtGeoInstalled = true;
  var cbs = {};
  var n = 0;
  // One request travels at a time; those made meanwhile get its answer.
  var inFlight = 0;
  var riders = [];
  var once = Date.now().toString(36) + Math.random().toString(36).slice(2);
  function deliver(id, ok, lat, lng, acc, code) {
    var cb = cbs[id];
    if (!cb) return;
    delete cbs[id];
    if (ok) {
      cb.ok({
        coords: { latitude: lat, longitude: lng, accuracy: acc, altitude: null, altitudeAccuracy: null,
                  heading: null, speed: null },
        timestamp: Date.now()
      });
    } else if (cb.err) {
      cb.err({ code: code, message: code === 1 ? 'User denied Geolocation' : 'Position unavailable',
               PERMISSION_DENIED: 1, POSITION_UNAVAILABLE: 2, TIMEOUT: 3 });
    }
  }
  window.__mtGeoDone = function (id, ok, lat, lng, acc, code) {
    var ids = [id];
    if (id === inFlight) {
      ids = ids.concat(riders);
      inFlight = 0;
      riders = [];
    }
    ids.forEach(function (each) { deliver(each, ok, lat, lng, acc, code); });
  };
  // The answer is the native side's call text; read back, not run. An XHR
  // rather than a script element: a document's load never waits for it.
  var Request = window.XMLHttpRequest;
  var answer = /^window\.__mtGeoDone\((-?\d+),(true|false),([^,]+),([^,]+),([^,]+),(-?\d+)\);$/;
  function post(id) {
    if (inFlight) { riders.push(id); return; }
    inFlight = id;
    var request = new Request();
    // Unique per request: nothing cached may answer another document.
    request.open('GET', 'mtgeo:request?id=' + id + '&once=' + once + '-' + id);
    // A request that ends without an answer still answers its callers.
    request.onloadend = function () {
      var call = answer.exec(request.responseText || '');
      if (call) {
        window.__mtGeoDone(Number(call[1]), call[2] === 'true', Number(call[3]), Number(call[4]), Number(call[5]),
                           Number(call[6]));
      }
      if (inFlight === id) window.__mtGeoDone(id, false, 0, 0, 0, 2);
    };
    request.send();
  }
  var geo = {
    getCurrentPosition: function (ok, err, opts) {
      var id = ++n;
      cbs[id] = { ok: ok, err: err };
      post(id);
    },
    watchPosition: function (ok, err, opts) {
      geo.getCurrentPosition(ok, err, opts);
      return ++n;
    },
    clearWatch: function () {}
  };
  try { Object.defineProperty(navigator, 'geolocation', { value: geo, configurable: true }); } catch (e) {}
  try {
    if (navigator.permissions && navigator.permissions.query) {
      var query = navigator.permissions.query.bind(navigator.permissions);
      navigator.permissions.query = function (d) {
        if (d && d.name === 'geolocation') return Promise.resolve({ state: 'prompt', onchange: null });
        return query(d);
      };
    }
  } catch (e) {}
})();)JS"_s;
}

} // namespace ordalis
