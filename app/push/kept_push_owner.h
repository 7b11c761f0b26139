#pragma once

#include <QString>

#include <optional>

namespace ordalis {

// Who the service sends this device's pushes to: the phone number and
// account kind of the last upload the service took. Kept across runs, so
// that a subscription that changes while no page asks (a new endpoint at
// launch, new keys, another distributor) still reaches the service. In a
// file beside the settings that only the user can read; never logged.
struct PushOwner
{
    QString telefono;
    QString tipo;

    friend bool operator==(const PushOwner &, const PushOwner &) = default;
};

QString keptPushOwnerFile();

std::optional<PushOwner> keptPushOwner();
void keepPushOwner(const PushOwner &owner);
// The user signed out, or reset the permissions: nobody to send to.
void forgetKeptPushOwner();

} // namespace ordalis
