/*
 * Settings are read from the save record, or from the defaults of a freshly built SavedData when
 * no store is wired. Awake pushes both values to the services, and the setters apply a change
 * first and then store it.
 */
#include "game/core/AppSettings.hpp"

#include "engine/core/Log.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

using QEL::Toolkit::Vibration::VibrationManager;

SavedData* AppSettings::Data() {
    if (!savedDataController) {
        Engine::Log::Error("AppSettings has no savedDataController", this);
        return nullptr;
    }
    return &savedDataController->SavedData();
}

void AppSettings::AwakeInstance() {
    VibrationManager::Enabled = VibrationsEnabled();
    ApplyAudio(AudioEnabled());
}

void AppSettings::ApplyAudio(bool enabled) {
    if (!audioManager) return;
    audioManager->SetSFXEnabled(enabled);
    audioManager->SetMusicEnabled(enabled);
}

bool AppSettings::VibrationsEnabled() {
    SavedData* data = Data();
    return data ? data->vibrationEnabled : SavedData().vibrationEnabled;
}

void AppSettings::SetVibrationsEnabled(bool enabled) {
    VibrationManager::Enabled = enabled;
    // Without a store the switch still takes effect for now, but nothing keeps it for the next
    // start.
    if (SavedData* data = Data()) {
        data->vibrationEnabled = enabled;
        savedDataController->SaveData();
    }
}

bool AppSettings::AudioEnabled() {
    SavedData* data = Data();
    return data ? data->audioEnabled : SavedData().audioEnabled;
}

void AppSettings::SetAudioEnabled(bool enabled) {
    ApplyAudio(enabled);
    if (SavedData* data = Data()) {
        data->audioEnabled = enabled;
        savedDataController->SaveData();
    }
}
