#pragma once

#include "mt_signal.h"

#include <QString>

#include <optional>

namespace ordalis {

using NullableString = std::optional<QString>;

// Process-wide signals; created on first use, never destroyed.
MtSignal<int> &mtSessionRefreshSignal();
MtSignal<NullableString> &mtPushUrlDestino();

} // namespace ordalis
