#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis::testing {

class AppHarness;
class PageServer;

// A page whose whole area is one button running onClick.
QByteArray buttonPage(const QString &onClick);
// A page that runs script as it loads.
QByteArray scriptPage(const QString &script);

// Another site's page that speaks to the app as the service's own pages
// do, as often as a page can: on its channels every millisecond and again
// as it goes (pagehide, unload), binding this device's pushes to its
// business (MTPUSH, telefono 666000666), setting the profile's count
// (MTLOG "turnos: 99") and on every other channel the view has, each
// message marked 666000666.
QByteArray channelFloodPage();

// A link of the Explore page to address (#servicio, at the bottom right);
// onPress runs on its mousedown instead of the link's click.
bool addServiceLink(const AppHarness &app, const QString &address, const QString &onPress = {});

// Serves html (empty: the page set already) at /frame of `foreign`, puts it
// in a frame (#hostile) at the top left of the Explore page and waits for it
// to be asked for and painted. When it is not asked for, says what the page
// held.
bool embedForeignFrame(const AppHarness &app, PageServer &foreign, const QByteArray &html, int timeoutMs = 30000);

} // namespace ordalis::testing
