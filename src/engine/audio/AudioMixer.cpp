/*
 * Keeps a tree of volume groups and turns their decibel settings into linear gains. The mixer owns
 * the groups in a flat list with the master first; parent, child and exposed-parameter links are
 * plain pointers to them, which hold because each group has its own allocation and none is
 * removed. Loading fills settings records, from which OnLoaded builds first the groups and then
 * the parameters that name them. The codec at the end stores a reference to a group as a pair of
 * names and looks it up again on reading.
 */
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace Engine {

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN also gives silence. Otherwise -20 dB gives 0.1,
    // and anything above 20 dB is held at a gain of 10.
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0.0f)) return kMinDecibels;
    // A gain of 0.5 gives about -6 dB; 0.00001 would be -100 dB and is raised to -80.
    return std::clamp(20.0f * std::log10(gain), kMinDecibels, kMaxDecibels);
}

void AudioMixerGroup::SetVolume(float decibels) {
    // NaN would pass through the clamp, so it becomes 0 dB, which is unity gain.
    volumeDb_ = std::isnan(decibels)
                    ? 0.0f
                    : std::clamp(decibels, AudioMixer::kMinDecibels, AudioMixer::kMaxDecibels);
}

// Walks up to the master on every call, so a volume change anywhere above counts at once. A group
// at -20 dB under a master at -20 dB gives 0.1 * 0.1 = 0.01, and one silent parent mutes its whole
// subtree.
float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->parent_)
        gain *= AudioMixer::DecibelsToGain(g->volumeDb_);
    return gain;
}

AudioMixer::AudioMixer(std::string name) {
    SetName(std::move(name));
    // Master() returns the front of the list, so this group has to be added before any other. The
    // constructor is private to this friend class, which rules out make_unique.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", this, nullptr)));
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    // An existing group keeps its parent, whatever parent is passed. New groups can only hang
    // under existing ones, so the tree has no cycles and EffectiveGain ends.
    if (AudioMixerGroup* existing = FindGroup(name)) return *existing;
    if (parent == nullptr || &parent->GetMixer() != this) parent = &Master();
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), this, parent)));
    parent->children_.push_back(groups_.back().get());
    return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& group : groups_) {
        if (group->name_ == name) return group.get();
    }
    return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group) {
    // A group of another mixer is ignored without a message, as the map must point only to groups
    // this mixer owns.
    if (&group.GetMixer() != this) return;
    exposed_[std::move(parameter)] = &group;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // SetVolume clamps, so after setting 30, GetFloat reads 20.
    it->second->SetVolume(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    auto it = exposed_.find(parameter);
    // On an unknown name the caller's decibels stay untouched.
    if (it == exposed_.end()) return false;
    decibels = it->second->Volume();
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, group] : exposed_) names.push_back(name);
    return names;
}

void AudioMixer::OnLoaded() {
    // Entries are handled in order, so a parent must be listed before its children; otherwise the
    // child is reported and placed under the master.
    for (const AudioMixerGroupSettings& settings : groupSettings_) {
        AudioMixerGroup* parent = settings.parent.empty() ? &Master() : FindGroup(settings.parent);
        if (parent == nullptr) {
            Log::Error(fmt::format("{}: the group {} has an unknown parent {}", GetName(),
                                   Quote(settings.name), Quote(settings.parent)));
            parent = &Master();
        }
        // An entry called "Master" only sets the volume of the existing group. A repeated name
        // keeps its first parent and takes the later volume.
        AudioMixerGroup& group = settings.name == "Master" ? Master() : AddGroup(settings.name, parent);
        group.SetVolume(settings.volume);
    }
    for (const AudioMixerExposedParameter& parameter : exposedSettings_) {
        AudioMixerGroup* group = FindGroup(parameter.group);
        if (group == nullptr) {
            Log::Error(fmt::format("{}: the parameter {} names an unknown group {}", GetName(),
                                   Quote(parameter.name), Quote(parameter.group)));
            continue;
        }
        ExposeVolume(parameter.name, *group);
    }
}

void ValueCodec<Ref<AudioMixerGroup>>::Read(Ref<AudioMixerGroup>& value, const Json& json,
                                            ReadContext& context) {
    // Cleared first, so null, malformed data or a failed lookup all leave an empty reference.
    value.Reset();
    if (json.is_null()) return;
    // The size check also rejects objects with additional keys.
    const bool wellFormed = json.is_object() && json.size() == 2 && json.contains("asset") &&
                            json["asset"].is_string() && json.contains("group") && json["group"].is_string();
    if (!wellFormed) {
        context.Error("expected a mixer group {\"asset\": \"<mixer>\", \"group\": \"<name>\"} or null, got " +
                      DescribeJson(json));
        return;
    }
    Ref<AudioMixerGroup>* slot = &value;
    // The names are copied into the callback, but the target is held by address, so the reference
    // must not move or be destroyed before the callback runs.
    context.Defer([slot, mixerName = json["asset"].get<std::string>(),
                   groupName = json["group"].get<std::string>()](ReadContext& c) {
        AssetDatabase* database = c.Database();
        AudioMixer* mixer = database ? database->Load<AudioMixer>(mixerName) : nullptr;
        if (mixer == nullptr) {
            c.Error("no mixer named " + Quote(mixerName));
            return;
        }
        AudioMixerGroup* group = mixer->FindGroup(groupName);
        if (group == nullptr) {
            c.Error("the mixer " + Quote(mixerName) + " has no group " + Quote(groupName));
            return;
        }
        *slot = group;
    });
}

Json ValueCodec<Ref<AudioMixerGroup>>::Write(const Ref<AudioMixerGroup>& value, WriteContext&) {
    const AudioMixerGroup* group = value.Get();
    if (group == nullptr) return Json(nullptr);
    return Json{{"asset", group->GetMixer().GetName()}, {"group", group->GetName()}};
}

}  // namespace Engine
