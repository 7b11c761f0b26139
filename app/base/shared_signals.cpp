/*
 * Each signal is a function-local static, built on first call and shared by later callers.
 */
#include "shared_signals.h"

namespace ordalis {

MtSignal<int> &mtSessionRefreshSignal()
{
    static MtSignal<int> signal{0};
    return signal;
}

MtSignal<NullableString> &mtPushUrlDestino()
{
    static MtSignal<NullableString> signal{std::nullopt};
    return signal;
}

} // namespace ordalis
