#pragma once

#include <QString>

#include <optional>

namespace ordalis {

// What pages post on their channels, parsed; and the profile page's avatar
// messages. Kept apart from the scripts so the parsers stand alone (fuzzing).

// "turnos:7" -> 7; the text after the first "turnos:", trimmed, as a decimal
// integer, or 0 when it is not one.
int parseTurnos(const QString &message);

// A channel message parsed from its JSON text: either a value or the error
// text that goes into the channel's parse-error log line.
template <typename T>
struct Parsed
{
    std::optional<T> value;
    QString error;
};

// Each value in its text form (a number as its digits, other JSON as
// compact JSON).
struct PushRequest
{
    QString telefono; // "" when missing or null
    QString tipo;     // "cliente" when missing or null
    QString accion;   // "solicitar" when missing or null
};
Parsed<PushRequest> parsePushMessage(const QString &message);

struct ShareRequest
{
    QString url; // "" when missing or null
};
Parsed<ShareRequest> parseShareMessage(const QString &message);

struct CsvRequest
{
    QString filename; // "archivo.csv" when missing or null
    QString content;  // "" when missing or null
};
// Both values must be JSON strings when present, and the file name must
// pass csvFileNameProblem.
Parsed<CsvRequest> parseCsvMessage(const QString &message);

// Why a file name a page asked for cannot be used, or empty when it can.
// Control characters (isControlCharacter) are refused: a line break in the
// name would forge log lines, and a NUL would cut the name short on disk.
QString csvFileNameProblem(const QString &fileName);

// The profile page's avatar messages ("session:", "avatar:", "inicial:"):
// updates the shared avatar state, bumps its signal and logs through the
// profile log. Returns false when the message is none of the three.
bool applyPerfilAvatarMessage(const QString &message, const QString &serviceOrigin);

} // namespace ordalis
