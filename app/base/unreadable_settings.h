#pragma once

#include <QString>

class QSettings;

namespace ordalis {

// A settings file that cannot be read in full is rewritten from what could
// be read at the next change, and the rest is gone. Before that happens this
// keeps a copy of the file beside it ("<file>.ilegible", replacing an older
// copy) and says so in the log. Returns the copy's path, or an empty string
// when the settings read fine, there is no file yet, or no copy could be made
// (also logged).
QString keepUnreadableSettings(const QSettings &settings);

} // namespace ordalis
