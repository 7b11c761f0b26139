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

// Serves html (empty: the page set already) at /frame of `foreign`, puts it
// in a frame (#hostile) at the top left of the Explore page and waits for it
// to be asked for and painted. When it is not asked for, says what the page
// held.
bool embedForeignFrame(const AppHarness &app, PageServer &foreign, const QByteArray &html, int timeoutMs = 30000);

} // namespace ordalis::testing
