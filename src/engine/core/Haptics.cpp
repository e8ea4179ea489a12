/*
 * Keeps the process-wide haptics backend and implements the recording one used until another is
 * set. Its three vibration methods each pack their arguments into a HapticsCall and hand it to
 * Record, which logs it, stores it and then passes it to the OnCall hook. Log lines and Describe
 * share one formatter, so their wording stays the same.
 */
#include "engine/core/Haptics.hpp"

#include <iterator>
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
    // The slot is never left null, so Get can dereference it. The previous backend dies here
    // unless someone else shares it, and references from Get die with it.
    Installed() = backend ? std::move(backend) : std::make_shared<RecordingHaptics>();
}

namespace {
// Writes into the caller's buffer, so Record can add its prefix first and log without building a
// string.
void DescribeTo(const HapticsCall& call, fmt::memory_buffer& out) {
    auto to = std::back_inserter(out);
    switch (call.kind) {
        case HapticsCall::Kind::Vibrate:
            fmt::format_to(to, "vibrate {}ms amplitude {}", call.milliseconds, call.amplitude);
            return;
        case HapticsCall::Kind::Pattern:
            if (call.amplitudes.empty()) {
                fmt::format_to(to, "pattern [{}] repeat {}", fmt::join(call.timings, ", "), call.repeat);
            } else {
                fmt::format_to(to, "pattern [{}] amplitudes [{}] repeat {}", fmt::join(call.timings, ", "),
                               fmt::join(call.amplitudes, ", "), call.repeat);
            }
            return;
        case HapticsCall::Kind::Cancel:
            break;
    }
    fmt::format_to(to, "cancel");
}
}  // namespace

std::string HapticsCall::Describe() const {
    fmt::memory_buffer out;
    DescribeTo(*this, out);
    return fmt::to_string(out);
}

RecordingHaptics::RecordingHaptics() {
    // Recording a vibration allocates nothing (a smash vibrates).
    calls_.reserve(kMaxRecordedCalls);
}

void RecordingHaptics::Record(HapticsCall call) {
    if (logCalls_) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), "Haptics: ");
        DescribeTo(call, line);
        Log::Info(std::string_view(line.data(), line.size()));
    }
    // Drops the oldest half at once, so the shifting is rare: the call after 1024 stored ones
    // removes 512 and leaves 513. Erasing keeps the reserved storage.
    if (calls_.size() >= kMaxRecordedCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kMaxRecordedCalls / 2));
    calls_.push_back(std::move(call));
    // The hook gets the stored element, since call has been moved from. The reference holds only
    // until the list next changes.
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
