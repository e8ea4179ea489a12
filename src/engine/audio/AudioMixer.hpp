// An audio mixer: a tree of groups under "Master", each with a volume in decibels, and named
// exposed parameters that set a group's volume. A group's gain multiplies its parents' gains.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class AudioMixer;

// A group as a mixer asset writes it; "Master" is always there and has no parent.
struct AudioMixerGroupSettings {
    std::string name;
    std::string parent;   // empty: the master
    float volume = 0.0f;  // decibels

    static void DeclareFields(FieldDeclarer<AudioMixerGroupSettings>& f) {
        f.Field("name", &AudioMixerGroupSettings::name)
            .Field("parent", &AudioMixerGroupSettings::parent)
            .Field("volume", &AudioMixerGroupSettings::volume);
    }
};
ENGINE_REGISTER_RECORD(AudioMixerGroupSettings);

// An exposed parameter as a mixer asset writes it: the volume of a group under a name.
struct AudioMixerExposedParameter {
    std::string name;
    std::string group;

    static void DeclareFields(FieldDeclarer<AudioMixerExposedParameter>& f) {
        f.Field("name", &AudioMixerExposedParameter::name).Field("group", &AudioMixerExposedParameter::group);
    }
};
ENGINE_REGISTER_RECORD(AudioMixerExposedParameter);

class AudioMixerGroup final : public Object {
public:
    std::string GetName() const override { return name_; }
    AudioMixer& GetMixer() const { return *mixer_; }
    AudioMixerGroup* GetParent() const { return parent_; }
    const std::vector<AudioMixerGroup*>& Children() const { return children_; }

    // The group's own volume in decibels, in [-80, 20]; -80 and below is silence.
    float Volume() const { return volumeDb_; }
    void SetVolume(float decibels);
    // The linear gain of this group and all its parents.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent)
        : name_(std::move(name)), mixer_(mixer), parent_(parent) {}

    std::string name_;
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
    std::vector<AudioMixerGroup*> children_;
    float volumeDb_ = 0.0f;
};

// In data: {"type": "AudioMixer",
//   "groups": [{"name": "Effects"}, {"name": "Music", "volume": -3}],
//   "exposedParameters": [{"name": "sfxVolume", "group": "Effects"}]}
class AudioMixer final : public Asset {
public:
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;
    // 10^(dB/20), and 0 at kMinDecibels and below.
    static float DecibelsToGain(float decibels);
    // The inverse; kMinDecibels for a gain of 0 or less.
    static float GainToDecibels(float gain);

    explicit AudioMixer(std::string name = "");

    AudioMixerGroup& Master() const { return *groups_.front(); }
    // Adds a group under parent (the master when none); a name already used returns that group.
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    // A group by name, or nullptr.
    AudioMixerGroup* FindGroup(std::string_view name) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return groups_; }

    // Exposes the group's volume under a parameter name (replacing an earlier exposure).
    void ExposeVolume(std::string parameter, AudioMixerGroup& group);
    // Sets an exposed parameter in decibels; false when no parameter has the name.
    bool SetFloat(std::string_view parameter, float decibels);
    // Reads an exposed parameter; false when no parameter has the name.
    bool GetFloat(std::string_view parameter, float& decibels) const;
    std::vector<std::string> ExposedParameters() const;

    // Builds the groups and parameters written in data.
    void OnLoaded() override;
    static void DeclareFields(FieldDeclarer<AudioMixer>& f) {
        f.Field("groups", &AudioMixer::groupSettings_)
            .Field("exposedParameters", &AudioMixer::exposedSettings_);
    }

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, AudioMixerGroup*, std::less<>> exposed_;
    // As read from data.
    std::vector<AudioMixerGroupSettings> groupSettings_;
    std::vector<AudioMixerExposedParameter> exposedSettings_;
};
ENGINE_REGISTER_ASSET(AudioMixer, Asset);

// A reference to a group of a mixer asset: {"asset": "audio/mixer", "group": "Effects"}, or null.
template <>
struct ValueCodec<Ref<AudioMixerGroup>> {
    static void Read(Ref<AudioMixerGroup>& value, const Json& json, ReadContext& context);
    static Json Write(const Ref<AudioMixerGroup>& value, WriteContext& context);
    static void Copy(Ref<AudioMixerGroup>& destination, const Ref<AudioMixerGroup>& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "mixer group"; }
};

}  // namespace Engine
