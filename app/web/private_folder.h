#pragma once

#include <QString>

namespace ordalis {

// Makes sure path is a folder only this user can enter: creates it with mode
// 0700 when missing; an existing one must be a real folder (not a link) that
// this user owns, with no access for group or others. Nothing existing is
// changed. Returns the reason it cannot be used, empty when it can.
QString preparePrivateFolder(const QString &path);

} // namespace ordalis
