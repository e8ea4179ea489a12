// The upgrade values a run reads at set-up: the value of the upgrade with a given id at the
// player's current level (the upgrade controller provides them).
#pragma once

#include <string>

class UpgradeValues {
public:
    virtual ~UpgradeValues() = default;
    virtual float GetUpgradeValue(const std::string& upgradeId) const = 0;
};
