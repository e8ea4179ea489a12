// The hidden, password-protected entry to the debug panel: a row of quick taps (or a long hold)
// on an invisible control opens it; the locked content shows only once the password is given.
// The configuration keeps a salt and the SHA-256 of salt and password, never the password.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "toolkit/ui/UIHoldButton.hpp"

namespace QEL::Toolkit::UI {

class UIDebugToggle : public Engine::Component {
public:
    Engine::Ref<Engine::CanvasGroup> debugToggle;
    Engine::Ref<Engine::SceneObject> nonLockedPanel;
    Engine::Ref<Engine::SceneObject> lockedPanel;
    bool lockInEditor = false;
    int tryOpenTapCount = 5;
    float maxTryOpenDt = 0.4f;
    Engine::Ref<Engine::SceneObject> passwordPanel;
    bool passwordLocked = true;
    // Lower-case hexadecimal SHA-256 of passwordSalt followed by the password.
    std::string passwordSalt;
    std::string passwordHash;
    Engine::Ref<UIHoldButton> holdUnlockButton;
    Engine::Ref<Engine::InputField> passInput;
    Engine::Ref<Engine::Button> passSumbitButton;
    bool forceUnlockHideToggle = false;
    float lastTryOpenTime = -1000.0f;
    int tryOpenCount = 0;
    bool isVisible = false;

    void SetEnabled(bool enabled);
    void ToggleClicked();
    void SubmitPassword();

    // The hash the configuration keeps for a password.
    static std::string HashPassword(const std::string& salt, const std::string& password);
    // Whether password is the one the salt and hash were made from (an empty hash matches none).
    bool PasswordMatches(const std::string& password) const;

    static void DeclareFields(Engine::FieldDeclarer<UIDebugToggle>& f);

protected:
    void Awake() override;
};
ENGINE_REGISTER_COMPONENT(UIDebugToggle, Engine::Component);

}  // namespace QEL::Toolkit::UI
