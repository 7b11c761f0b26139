#include "haptics.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHaptics, "ordalis.haptics")

namespace ordalis {

namespace {

// No haptic hardware on desktops: each request is only recorded.
class LoggedHaptics final : public Haptics
{
public:
    void play(HapticKind kind) override { qCDebug(lcHaptics).noquote() << "haptic" << hapticKindName(kind); }
};

} // namespace

QString hapticKindName(HapticKind kind)
{
    switch (kind) {
    case HapticKind::LightImpact:
        return u"lightImpact"_s;
    case HapticKind::MediumImpact:
        return u"mediumImpact"_s;
    case HapticKind::HeavyImpact:
        return u"heavyImpact"_s;
    case HapticKind::SelectionClick:
        return u"selectionClick"_s;
    }
    return {};
}

Haptics &systemHaptics()
{
    static LoggedHaptics haptics;
    return haptics;
}

} // namespace ordalis
