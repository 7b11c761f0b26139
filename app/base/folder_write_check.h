#pragma once

#include <QString>

namespace ordalis {

// Whether files can be kept in a folder: it is made when missing, then a
// small file is written there, synced to the disk and removed. 0 when all
// of that worked, else the error (errno) that stopped it: ENOSPC on a full
// disk, EROFS on a read-only one, EACCES without the right to write.
int folderWriteError(const QString &folder);

} // namespace ordalis
