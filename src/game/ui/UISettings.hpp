// The settings menu: vibration and sound switches bound to the application settings (saved and
// applied at once), the build version, and the privacy button where consent rules apply.
#pragma once

#include "engine/data/Reflection.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/ui/UIMenu.hpp"
#include "toolkit/localization/TextWrapper.hpp"

class UISettings : public UIMenu {
public:
    Engine::Ref<TextWrapper> version;
    Engine::Ref<Engine::Toggle> vibrationToggle;
    Engine::Ref<Engine::Toggle> soundsToggle;
    Engine::Ref<Engine::SceneObject> gdprButton;

    void Show() override;
    void InitVibrate();
    void InitSounds();
    void ToggleVibrate(bool on);
    void ToggleAudio(bool on);
    void ShowGdpr();

    static void DeclareFields(Engine::FieldDeclarer<UISettings>& f);

protected:
    void OnSetup() override;

private:
    void GdprApplicabilityCallback(bool applicable);
    bool bound_ = false;
};
ENGINE_REGISTER_COMPONENT(UISettings, UIMenu);
