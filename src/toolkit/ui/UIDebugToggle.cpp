/*
 * Opens and closes debug panels behind a password. Awake decides whether the session starts
 * locked, hides the panels and connects the controls; taps or a long hold then lead to SetEnabled,
 * which picks the panels to show from passwordLocked. A matching password clears the lock and
 * calls SetEnabled again, which swaps the password panel for the locked content. Nothing here sets
 * the lock again after Awake, so reopening asks for no second password.
 */
#include "toolkit/ui/UIDebugToggle.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/World.hpp"
#include "toolkit/core/Sha256.hpp"

namespace QEL::Toolkit::UI {

void UIDebugToggle::DeclareFields(Engine::FieldDeclarer<UIDebugToggle>& f) {
    f.Field("debugToggle", &UIDebugToggle::debugToggle)
        .Field("nonLockedPanel", &UIDebugToggle::nonLockedPanel)
        .Field("lockedPanel", &UIDebugToggle::lockedPanel)
        .Field("lockInEditor", &UIDebugToggle::lockInEditor)
        .Field("tryOpenTapCount", &UIDebugToggle::tryOpenTapCount, {1.0, 100.0})
        .Field("maxTryOpenDt", &UIDebugToggle::maxTryOpenDt, {0.01, 10.0})
        .Field("passwordPanel", &UIDebugToggle::passwordPanel)
        .Field("passwordSalt", &UIDebugToggle::passwordSalt)
        .Field("passwordHash", &UIDebugToggle::passwordHash)
        .Field("holdUnlockButton", &UIDebugToggle::holdUnlockButton)
        .Field("passInput", &UIDebugToggle::passInput)
        .Field("passSumbitButton", &UIDebugToggle::passSumbitButton)
        .Field("forceUnlockHideToggle", &UIDebugToggle::forceUnlockHideToggle)
        .Operation("SetEnabled", &UIDebugToggle::SetEnabled)
        .Operation("ToggleClicked", &UIDebugToggle::ToggleClicked)
        .Operation("SubmitPassword", &UIDebugToggle::SubmitPassword);
}

// The salt comes first, with no separator. Changing the order or the text form would make hashes
// already stored in a configuration stop matching.
std::string UIDebugToggle::HashPassword(const std::string& salt, const std::string& password) {
    return Sha256::Hex(salt + password);
}

bool UIDebugToggle::PasswordMatches(const std::string& password) const {
    if (passwordHash.empty()) return false;
    return HashPassword(passwordSalt, password) == passwordHash;
}

void UIDebugToggle::Awake() {
    // A development build stands for the editor: unlocked there unless asked otherwise.
    passwordLocked = !Engine::Application::Get().IsDevelopmentBuild() || lockInEditor;
    // Must follow the choice of passwordLocked, from which SetEnabled derives the toggle's alpha.
    SetEnabled(false);
    if (debugToggle)
        if (auto* button = debugToggle->GetSceneObject()->GetComponent<Engine::Button>())
            button->onClick.AddListener([this] { ToggleClicked(); }, this);
    if (passSumbitButton) passSumbitButton->onClick.AddListener([this] { SubmitPassword(); }, this);
    if (holdUnlockButton) holdUnlockButton->onHold.AddListener([this] { SetEnabled(true); }, this);
    // One entry may arrive both here and through the button; after a match the second call finds
    // the lock cleared and returns.
    if (passInput) passInput->onEndEdit.AddListener([this](const std::string&) { SubmitPassword(); }, this);
}

void UIDebugToggle::SetEnabled(bool enabled) {
    if (lockedPanel) lockedPanel->SetActive(enabled && !passwordLocked);
    if (passwordPanel) passwordPanel->SetActive(enabled && passwordLocked);
    // Shown in both lock states, beside either the password panel or the locked content.
    if (nonLockedPanel) nonLockedPanel->SetActive(enabled);
    // Invisible while locked, yet still tappable.
    if (debugToggle)
        debugToggle->alpha = enabled || (!passwordLocked && !forceUnlockHideToggle) ? 1.0f : 0.0f;
    isVisible = enabled;
}

void UIDebugToggle::ToggleClicked() {
    if (isVisible) {
        SetEnabled(false);
        return;
    }
    if (!passwordLocked) {
        SetEnabled(true);
        return;
    }
    // Real time: the row counts the same while the game is slowed or frozen.
    const float now = GetWorld()->GetClock().UnscaledTime();
    // The gap is measured from the previous tap, not the first. With 5 taps and 0.4 s, taps at 0,
    // 0.3, 0.6, 0.9 and 1.2 s count 1 to 5 and open; a pause of 0.5 s restarts the row at 1.
    tryOpenCount = now - lastTryOpenTime > maxTryOpenDt ? 1 : tryOpenCount + 1;
    lastTryOpenTime = now;
    if (tryOpenCount >= tryOpenTapCount) {
        // The next opening needs a full row again while the lock holds.
        tryOpenCount = 0;
        SetEnabled(true);
    }
}

void UIDebugToggle::SubmitPassword() {
    if (!passInput || !passwordLocked) return;
    if (!PasswordMatches(passInput->GetText())) return;
    passwordLocked = false;
    SetEnabled(true);
}

}  // namespace QEL::Toolkit::UI
