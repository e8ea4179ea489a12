/*
 * Keeps two switches in step with AppSettings in both directions and shows the privacy button once
 * consent is known to apply. OnSetup binds the switches and then loads the stored values into
 * them; a later change goes through ToggleVibrate or ToggleAudio back to AppSettings. Show
 * refreshes the version text and asks MetaVesk about consent, and the answer arrives in
 * GdprApplicabilityCallback.
 */
#include "game/ui/UISettings.hpp"

#include "game/core/AppSettings.hpp"
#include "game/services/MetaVesk.hpp"
#include "toolkit/save/VersionData.hpp"
#include "toolkit/save/VersionUtils.hpp"

void UISettings::DeclareFields(Engine::FieldDeclarer<UISettings>& f) {
    f.Field("version", &UISettings::version)
        .Field("vibrationToggle", &UISettings::vibrationToggle)
        .Field("soundsToggle", &UISettings::soundsToggle)
        .Field("gdprButton", &UISettings::gdprButton)
        .Operation("InitVibrate", &UISettings::InitVibrate)
        .Operation("InitSounds", &UISettings::InitSounds)
        .Operation("ToggleVibrate", &UISettings::ToggleVibrate)
        .Operation("ToggleAudio", &UISettings::ToggleAudio)
        .Operation("ShowGdpr", &UISettings::ShowGdpr);
}

void UISettings::OnSetup() {
    // The switches write back what they are set to, from a tap or from the settings.
    if (!bound_) {
        // Set once, so that another OnSetup reloads the switches without adding a second pair of
        // listeners.
        bound_ = true;
        if (vibrationToggle)
            vibrationToggle->onValueChanged.AddListener([this](bool on) { ToggleVibrate(on); }, this);
        if (soundsToggle)
            soundsToggle->onValueChanged.AddListener([this](bool on) { ToggleAudio(on); }, this);
    }
    InitVibrate();
    InitSounds();
}

void UISettings::Show() {
    UIMenu::Show();
    if (version)
        if (const auto* data = QEL::Toolkit::VersionUtils::GetVersionData())
            version->SetText(data->GetVersionLongName());
    // Off until the answer comes. Doing this before the request keeps an immediate answer from
    // being overwritten.
    if (gdprButton) gdprButton->SetActive(false);
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) {
        // The answer may come after the menu is destroyed, so the callback goes through a
        // reference it can test.
        Engine::Ref<UISettings> self(this);
        vesk->RequestGdprApplicability([self](bool applicable) {
            if (self) self->GdprApplicabilityCallback(applicable);
        });
    }
}

void UISettings::InitVibrate() {
    AppSettings* settings = AppSettings::Instance();
    // Without settings the switch keeps the state it has.
    if (vibrationToggle && settings) vibrationToggle->SetIsOn(settings->VibrationsEnabled());
}

void UISettings::InitSounds() {
    AppSettings* settings = AppSettings::Instance();
    if (soundsToggle && settings) soundsToggle->SetIsOn(settings->AudioEnabled());
}

void UISettings::ToggleVibrate(bool on) {
    if (AppSettings* settings = AppSettings::Instance()) settings->SetVibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on) {
    if (AppSettings* settings = AppSettings::Instance()) settings->SetAudioEnabled(on);
}

void UISettings::ShowGdpr() {
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) vesk->ShowGDPRSettings();
}

void UISettings::GdprApplicabilityCallback(bool applicable) {
    if (gdprButton) gdprButton->SetActive(applicable);
}
