#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

// The folder of the settings (the connector's token, the push keys, the
// permissions): the user's alone.
QString settingsFolder();

// Written whole or not at all, readable and writable by the user alone
// before any byte is in it. False when it could not be written.
bool writePrivateFile(const QString &path, const QByteArray &bytes);

// The settings folder 0700 and every file in it 0600: a folder made with
// the usual rights, or files restored from a copy, are tightened. Says in
// the log what it changed.
void keepSettingsFolderPrivate(const QString &folder = settingsFolder());

} // namespace ordalis
