// The player's two settings, sound and vibration, kept in the save record and applied to the
// audio and haptics services. One switch drives both sound effects and music.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/core/SavedDataController.hpp"
#include "toolkit/audio/AudioManager.hpp"
#include "toolkit/core/UniqueInstance.hpp"

class AppSettings : public QEL::Toolkit::UniqueInstance<AppSettings> {
public:
    Engine::Ref<SavedDataController> savedDataController;

    bool VibrationsEnabled();
    void SetVibrationsEnabled(bool enabled);
    bool AudioEnabled();
    void SetAudioEnabled(bool enabled);

    static void DeclareFields(Engine::FieldDeclarer<AppSettings>& f) {
        f.Field("savedDataController", &AppSettings::savedDataController)
            .Field("audioManager", &AppSettings::audioManager)
            .Operation("SetVibrationsEnabled", &AppSettings::SetVibrationsEnabled)
            .Operation("SetAudioEnabled", &AppSettings::SetAudioEnabled);
    }

protected:
    // Applies the saved settings to the services.
    void AwakeInstance() override;

private:
    // The save record; none (logged) when no save store is wired.
    SavedData* Data();
    void ApplyAudio(bool enabled);

    // May be left empty: the setting is still stored.
    Engine::Ref<QEL::Toolkit::AudioManager> audioManager;
};
ENGINE_REGISTER_COMPONENT(AppSettings, Engine::Component);
