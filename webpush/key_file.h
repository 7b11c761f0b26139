#pragma once

#include "web_push_crypto.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace ordalis::webpush {

// Key material kept as a JSON object of base64url fields in a file that
// only its owner may read or write.
std::optional<QJsonObject> readKeyFile(const QString &file);
// Written whole or not at all; the file is the owner's alone before any
// byte of it is written.
bool writeKeyFile(const QString &file, const QJsonObject &object);

QJsonObject keyPairToJson(const EcKeyPair &keys);
// nullopt unless both halves are there and make a valid pair.
std::optional<EcKeyPair> keyPairFromJson(const QJsonObject &object);

} // namespace ordalis::webpush
