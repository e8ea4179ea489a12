// Taptic feedback on iOS. This build has no iOS haptics plug-in: every call does nothing.
#pragma once

namespace QEL::Toolkit::Vibration {

class IosTapticManager {
public:
    enum class NotificationFeedback { Success = 0, Warning = 1, Error = 2 };
    enum class ImpactFeedback { Light = 0, Medium = 1, Heavy = 2 };

    static void Notification(NotificationFeedback /*feedback*/) {}
    static void Impact(ImpactFeedback /*feedback*/) {}
    static void Selection() {}
    static bool IsSupport() { return false; }
};

}  // namespace QEL::Toolkit::Vibration
