// Vibrations: the throttle on game time, the master switch, and the two Android paths (plain
// duration below API level 26, one-shot effects from 26) through the recording bridge.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/AndroidBridge.hpp"
#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "toolkit/vibration/AndroidVibrationManager.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

using namespace QEL::Toolkit::Vibration;
using Engine::AndroidCall;

namespace {

// Gives each test its own world, recording bridge and recording haptics. The bridge, the haptics
// backend and the manager's state are static and outlive a test, so SetUp installs or resets them
// and TearDown puts them back.
class VibrationTest : public ::testing::Test {
protected:
    // Can be called again in mid-test to change device. Reset() follows Set() so that nothing kept
    // from the previous bridge is used with the new one, and the calls are cleared last so counts
    // start at zero. The throttle history is not touched here.
    void UseDevice(int sdk) {
        bridge = std::make_shared<Engine::RecordingAndroidBridge>();
        bridge->SetSdkInt(sdk);
        Engine::AndroidBridge::Set(bridge);
        AndroidVibrationManager::Reset();
        bridge->ClearCalls();
    }
    void SetUp() override {
        world.GetClock().SetMaximumDeltaTime(100.0f);  // At() jumps in one frame
        haptics = std::make_shared<Engine::RecordingHaptics>();
        haptics->SetLogCalls(false);
        Engine::HapticsBackend::Set(haptics);
        UseDevice(26);
        // The throttle's record is static, while each test's world starts its clock afresh, so a
        // record left by an earlier test must not be compared with the new time.
        VibrationManager::ResetHistory();
        VibrationManager::Enabled = true;
    }
    void TearDown() override {
        Engine::AndroidBridge::Set(nullptr);
        Engine::HapticsBackend::Set(nullptr);
        AndroidVibrationManager::Reset();
        VibrationManager::Enabled = true;
    }
    // Advances game time to t seconds in one frame (the tests use times exact in binary).
    void At(float t) {
        // Time only moves forward: a t at or before the present does nothing.
        float now = world.GetClock().Time();
        if (t > now) world.Tick(t - now);
    }
    // The pointers refer to entries held by the bridge, so fetch the list again after another
    // vibration or UseDevice().
    std::vector<const AndroidCall*> VibrateCalls() const {
        std::vector<const AndroidCall*> out;
        for (const AndroidCall& c : bridge->Calls()) {
            if (c.member == "vibrate") out.push_back(&c);
        }
        return out;
    }

    Engine::World world;
    std::shared_ptr<Engine::RecordingAndroidBridge> bridge;
    std::shared_ptr<Engine::RecordingHaptics> haptics;
};

}  // namespace

TEST_F(VibrationTest, ThrottleTable) {
    struct Case {
        const char* name;
        VibrationType first;
        VibrationType second;
        float gap;
        bool secondSent;
    };
    // The gaps are 1/16 and 1/8 s, so t + gap has no rounding. Together the rows place the delay
    // above 0.0625 s and at most 0.125 s, and the third shows that a stronger type passes within
    // it.
    std::vector<Case> cases = {
        {"weaker too soon is dropped", VibrationType::MEDIUM, VibrationType::SMALL, 0.0625f, false},
        {"equal too soon is dropped", VibrationType::SMALL, VibrationType::SMALL, 0.0625f, false},
        {"stronger is never dropped", VibrationType::MEDIUM, VibrationType::BIG, 0.0625f, true},
        {"after the delay it is sent", VibrationType::SMALL, VibrationType::SMALL, 0.125f, true},
    };
    float t = 5.0f;
    for (const Case& c : cases) {
        // Without this, the first vibration of a case would be judged against the last one of the
        // case before.
        VibrationManager::ResetHistory();
        haptics->ClearCalls();
        Engine::LogCapture capture;
        At(t);
        VibrationManager::Vibrate(c.first);
        At(t + c.gap);
        VibrationManager::Vibrate(c.second);
        // The first vibration must go out in every case, so a count of 1 means that only the
        // second was dropped.
        EXPECT_EQ(haptics->Calls().size(), c.secondSent ? 2u : 1u) << c.name;
        EXPECT_EQ(capture.Contains("Vibration ignored (lower or equal type"), !c.secondSent) << c.name;
        // The step exceeds the largest gap, so the next At(t) really advances: from 5.0625 to 6,
        // for example.
        t += 1.0f;
    }
}

TEST_F(VibrationTest, IgnoredMessageNamesBothTypesAndTheElapsedTime) {
    Engine::LogCapture capture;
    At(5.0f);
    VibrationManager::Vibrate(VibrationType::MEDIUM);
    At(5.0625f);
    VibrationManager::Vibrate(VibrationType::SMALL);
    ASSERT_TRUE(capture.Contains("Vibrate MEDIUM", Engine::LogLevel::Info));
    // The assertion above proves there is at least one entry, so back() is valid.
    const auto& last = capture.Entries().back();
    // A find() result of 0 means the message starts with this text; whatever follows is left open.
    // The refused type comes first, then the one it was compared with.
    EXPECT_EQ(last.message.find(
                  "Vibration ignored (lower or equal type SMALL / MEDIUM and delay not done 0.0625) "),
              0u)
        << last.message;
}

TEST_F(VibrationTest, TheFirstVibrationIsAlwaysSentAndTheSwitchStopsEverything) {
    VibrationManager::Vibrate(VibrationType::SMALL);  // game time 0: still sent
    EXPECT_EQ(haptics->Calls().size(), 1u);

    // Game time stays at 0 throughout this test, so with the first SMALL still on record the last
    // one would be dropped as equal.
    VibrationManager::ResetHistory();
    VibrationManager::Enabled = false;
    Engine::LogCapture capture;
    // Had this blocked BIG been recorded, the SMALL below would count as weaker with no time
    // elapsed and be dropped.
    VibrationManager::Vibrate(VibrationType::BIG);
    EXPECT_TRUE(capture.Contains("Vibration disabled"));
    EXPECT_EQ(haptics->Calls().size(), 1u);
    VibrationManager::Enabled = true;
    VibrationManager::Vibrate(VibrationType::SMALL);  // the record was left as it was: sent
    EXPECT_EQ(haptics->Calls().size(), 2u);
}

TEST_F(VibrationTest, AndroidPathsBySdkLevel) {
    // API level 24: the plain duration; the amplitude is ignored.
    UseDevice(24);
    VibrationManager::Vibrate(VibrationType::BIG);
    auto calls = VibrateCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0]->args.size(), 1u);
    // std::get throws on another alternative, so this checks the argument's type as well as its
    // value.
    EXPECT_EQ(std::get<int64_t>(calls[0]->args[0]), 300);
    EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl());

    // API level 26: a one-shot effect of 300 ms at amplitude -1, then vibrate(effect).
    UseDevice(26);
    // UseDevice() keeps the throttle history and no time has passed, so a second BIG would
    // otherwise be dropped.
    VibrationManager::ResetHistory();
    VibrationManager::Vibrate(VibrationType::BIG);
    const AndroidCall* create = nullptr;
    for (const AndroidCall& c : bridge->Calls()) {
        if (c.member == "createOneShot") create = &c;
    }
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->className, "android.os.VibrationEffect");
    ASSERT_EQ(create->args.size(), 2u);
    EXPECT_EQ(std::get<int64_t>(create->args[0]), 300);
    EXPECT_EQ(std::get<int32_t>(create->args[1]), -1);
    calls = VibrateCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0]->args.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Engine::AndroidObject>(calls[0]->args[0]));
    // The device vibrated: the stand-in handed it to the haptics backend.
    ASSERT_FALSE(haptics->Calls().empty());
    EXPECT_EQ(haptics->Calls().back().milliseconds, 300);

    // The same kind again vibrates with the kept effect: none is made twice.
    VibrationManager::ResetHistory();
    VibrationManager::Vibrate(VibrationType::BIG);
    // Counts since UseDevice(26), so the single creation covers both vibrations.
    size_t created = 0;
    for (const AndroidCall& c : bridge->Calls()) created += c.member == "createOneShot" ? 1 : 0;
    EXPECT_EQ(created, 1u);
    calls = VibrateCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::get<Engine::AndroidObject>(calls[1]->args[0]).id,
              std::get<Engine::AndroidObject>(calls[0]->args[0]).id);
    EXPECT_EQ(haptics->Calls().back().milliseconds, 300);
}

TEST_F(VibrationTest, WaveformsAndCachedAnswers) {
    UseDevice(24);
    AndroidVibrationManager::CreateWaveform({0, 50, 100}, {10, 20, 30}, -1);
    auto calls = VibrateCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::vector<int64_t>>(calls[0]->args[0]), (std::vector<int64_t>{0, 50, 100}));

    UseDevice(26);
    EXPECT_TRUE(AndroidVibrationManager::HasVibrator());
    // Taken after the first query, which may reach the device, so any growth could only come from
    // the second.
    size_t before = bridge->Calls().size();
    EXPECT_TRUE(AndroidVibrationManager::HasVibrator());
    EXPECT_EQ(bridge->Calls().size(), before) << "the answer is cached";
}

TEST(VibrationTypeData, ReadsByMemberName) {
    const Engine::EnumInfo& info = EngineEnumInfo(Engine::TypeTag<VibrationType>{});
    ASSERT_NE(info.ValueOf("BIG"), nullptr);
    EXPECT_EQ(*info.ValueOf("BIG"), 2);
    EXPECT_EQ(*info.NameOf(1), "MEDIUM");
}
