#include "engine/core/Haptics.hpp"

#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Log.hpp"

namespace Engine {

namespace {
std::shared_ptr<HapticsBackend>& Installed() {
    static std::shared_ptr<HapticsBackend> backend = std::make_shared<RecordingHaptics>();
    return backend;
}
}  // namespace

HapticsBackend& HapticsBackend::Get() {
    return *Installed();
}

void HapticsBackend::Set(std::shared_ptr<HapticsBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_shared<RecordingHaptics>();
}

std::string HapticsCall::Describe() const {
    switch (kind) {
        case Kind::Vibrate:
            return fmt::format("vibrate {}ms amplitude {}", milliseconds, amplitude);
        case Kind::Pattern:
            if (amplitudes.empty())
                return fmt::format("pattern [{}] repeat {}", fmt::join(timings, ", "), repeat);
            return fmt::format("pattern [{}] amplitudes [{}] repeat {}", fmt::join(timings, ", "),
                               fmt::join(amplitudes, ", "), repeat);
        case Kind::Cancel:
            return "cancel";
    }
    return "cancel";
}

void RecordingHaptics::Record(HapticsCall call) {
    if (logCalls_) Log::Info(fmt::format("Haptics: {}", call.Describe()));
    if (calls_.size() >= kMaxRecordedCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kMaxRecordedCalls / 2));
    calls_.push_back(std::move(call));
    OnCall(calls_.back());
}

void RecordingHaptics::Vibrate(int64_t milliseconds, int amplitude) {
    HapticsCall call;
    call.kind = HapticsCall::Kind::Vibrate;
    call.milliseconds = milliseconds;
    call.amplitude = amplitude;
    Record(std::move(call));
}

void RecordingHaptics::VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                                      int repeat) {
    HapticsCall call;
    call.kind = HapticsCall::Kind::Pattern;
    call.timings = timings;
    call.amplitudes = amplitudes;
    call.repeat = repeat;
    Record(std::move(call));
}

void RecordingHaptics::Cancel() {
    HapticsCall call;
    call.kind = HapticsCall::Kind::Cancel;
    Record(std::move(call));
}

}  // namespace Engine
