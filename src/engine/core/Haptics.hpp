// The haptics backend: the device vibrator behind a small interface, so the toolkit's vibration
// code runs everywhere. The desktop stand-in records and logs every call; the platform layer adds
// a backend that rumbles a game controller where one exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class HapticsBackend {
public:
    // Android's "default strength" amplitude.
    static constexpr int kDefaultAmplitude = -1;

    virtual ~HapticsBackend() = default;
    virtual bool HasVibrator() const = 0;
    virtual bool HasAmplitudeControl() const = 0;
    // One pulse; amplitude 1 to 255, or kDefaultAmplitude.
    virtual void Vibrate(int64_t milliseconds, int amplitude) = 0;
    // Alternating off/on durations in milliseconds with their amplitudes (empty: default strength);
    // repeat is the index to loop from, -1 for none.
    virtual void VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                                int repeat) = 0;
    virtual void Cancel() = 0;

    // The backend in use; the recording stand-in until one is installed.
    static HapticsBackend& Get();
    // Installs a backend (nullptr puts a fresh recording stand-in back).
    static void Set(std::shared_ptr<HapticsBackend> backend);
};

struct HapticsCall {
    enum class Kind { Vibrate, Pattern, Cancel };
    Kind kind = Kind::Vibrate;
    int64_t milliseconds = 0;
    int amplitude = HapticsBackend::kDefaultAmplitude;
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
    int repeat = -1;

    // "vibrate 300ms amplitude -1", "pattern [0, 50, 100] repeat -1", "cancel".
    std::string Describe() const;
};

// The desktop stand-in: every call is recorded in order and logged; it reports a vibrator with
// amplitude control unless told otherwise.
class RecordingHaptics : public HapticsBackend {
public:
    RecordingHaptics();
    bool HasVibrator() const override { return hasVibrator_; }
    bool HasAmplitudeControl() const override { return hasAmplitudeControl_; }
    void Vibrate(int64_t milliseconds, int amplitude) override;
    void VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                        int repeat) override;
    void Cancel() override;

    void SetHasVibrator(bool has) { hasVibrator_ = has; }
    void SetHasAmplitudeControl(bool has) { hasAmplitudeControl_ = has; }
    void SetLogCalls(bool log) { logCalls_ = log; }
    // The calls in order: the last ones only once kMaxRecordedCalls were made (the oldest half goes).
    static constexpr size_t kMaxRecordedCalls = 1024;
    const std::vector<HapticsCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

protected:
    // Hook for backends that also drive a device.
    virtual void OnCall(const HapticsCall& /*call*/) {}

private:
    void Record(HapticsCall call);

    std::vector<HapticsCall> calls_;
    bool hasVibrator_ = true;
    bool hasAmplitudeControl_ = true;
    bool logCalls_ = true;
};

}  // namespace Engine
