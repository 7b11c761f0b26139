#pragma once

#include <QString>

namespace ordalis {

enum class HapticKind { LightImpact, MediumImpact, HeavyImpact, SelectionClick };

QString hapticKindName(HapticKind kind);

// Haptic feedback. Desktops have no haptic hardware: the system
// implementation records each request under a debug log category.
class Haptics
{
public:
    virtual ~Haptics() = default;
    virtual void play(HapticKind kind) = 0;
};

Haptics &systemHaptics();

} // namespace ordalis
