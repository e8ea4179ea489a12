// The desktop stand-in of the Android bridge: every call recorded in order with its arguments,
// the simulated device's answers, and the vibrator's calls reaching the haptics backend.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/AndroidBridge.hpp"
#include "engine/core/Haptics.hpp"
#include "engine/core/Log.hpp"

using namespace Engine;

namespace {

// Gives each test a recording bridge and installs a fresh recording haptics object as the global
// backend, so a vibrator call made through the bridge can be checked again at the place where it
// ends up.
class AndroidStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        haptics = std::make_shared<RecordingHaptics>();
        haptics->SetLogCalls(false);
        HapticsBackend::Set(haptics);
    }
    // The backend is set through a static call and so outlives the fixture. Putting null back
    // keeps later tests from vibrating into this test's recorder.
    void TearDown() override { HapticsBackend::Set(nullptr); }

    RecordingAndroidBridge bridge;
    std::shared_ptr<RecordingHaptics> haptics;
};

}  // namespace

TEST_F(AndroidStandIn, RecordsEveryCallInOrderWithItsArguments) {
    // The transcript indices below follow the order of these calls: 0 finds the player class, 1
    // reads the activity, 2 gets the vibrator, 3 finds the effect class, 4 creates the effect, 5
    // and 6 vibrate, 7 releases. Inserting a call here shifts every later index.
    AndroidObject player = bridge.FindClass(AndroidBridge::kPlayerClass);
    AndroidObject activity = bridge.GetStatic<AndroidObject>(player, "currentActivity");
    AndroidObject vibrator = bridge.GetSystemService(activity, "vibrator");
    AndroidObject effects = bridge.FindClass("android.os.VibrationEffect");
    // The explicit integer widths matter: the argument keeps its type in the record, where a
    // 64-bit value prints as 300L and a 32-bit one as plain -1.
    AndroidObject effect =
        bridge.CallStaticAs<AndroidObject>(effects, "createOneShot", {int64_t{300}, int32_t{-1}});
    bridge.CallAs(vibrator, "vibrate", {effect});
    bridge.CallAs(vibrator, "vibrate", {std::vector<int64_t>{0, 40, 60, 40}, int32_t{-1}});
    bridge.Release(effects);

    std::vector<std::string> transcript = bridge.Transcript();
    // Stops the test here on a wrong count, because the lines below index up to element 7.
    ASSERT_EQ(transcript.size(), 8u);
    EXPECT_EQ(transcript[0], std::string("findClass ") + AndroidBridge::kPlayerClass);
    // The ids are taken from the returned objects instead of being written out, so the test
    // doesn't depend on how the bridge numbers its objects.
    EXPECT_EQ(transcript[1], std::string(AndroidBridge::kPlayerClass) +
                                 ".currentActivity -> android.app.Activity#" + std::to_string(activity.id));
    EXPECT_EQ(transcript[2], "android.app.Activity#" + std::to_string(activity.id) +
                                 ".getSystemService(\"vibrator\") -> android.os.Vibrator#" +
                                 std::to_string(vibrator.id));
    EXPECT_EQ(transcript[4],
              "android.os.VibrationEffect.createOneShot(300L, -1) -> android.os.VibrationEffect#" +
                  std::to_string(effect.id));
    EXPECT_EQ(transcript[5], "android.os.Vibrator#" + std::to_string(vibrator.id) +
                                 ".vibrate(android.os.VibrationEffect#" + std::to_string(effect.id) + ")");
    EXPECT_EQ(transcript[6],
              "android.os.Vibrator#" + std::to_string(vibrator.id) + ".vibrate([0L, 40L, 60L, 40L], -1)");
    EXPECT_EQ(transcript[7], "release android.os.VibrationEffect");

    const AndroidCall& oneShot = bridge.Calls()[4];
    EXPECT_EQ(oneShot.kind, AndroidCall::Kind::CallStatic);
    EXPECT_EQ(oneShot.member, "createOneShot");
    ASSERT_EQ(oneShot.args.size(), 2u);
    EXPECT_EQ(std::get<int64_t>(oneShot.args[0]), 300);
    // Two classes were found and only the effect class was released, so 2 - 1 = 1 stays open.
    EXPECT_EQ(bridge.OpenClassCount(), 1u) << "the player class is still held";

    // The vibrator's calls reached the haptics backend.
    ASSERT_EQ(haptics->Calls().size(), 2u);
    // vibrate was given only the effect object, yet the backend reports 300 ms and amplitude -1.
    // The bridge therefore has to remember what createOneShot was given and look it up when the
    // effect is played.
    EXPECT_EQ(haptics->Calls()[0].Describe(), "vibrate 300ms amplitude -1");
    EXPECT_EQ(haptics->Calls()[1].Describe(), "pattern [0, 40, 60, 40] repeat -1");
}

TEST_F(AndroidStandIn, AnswersOfTheSimulatedDeviceAndTheirOverrides) {
    AndroidObject version = bridge.FindClass("android.os.Build$VERSION");
    EXPECT_EQ(bridge.GetStatic<int32_t>(version, "SDK_INT"), 26);
    // The override reaches a class handle that was found before it, so the value is looked up on
    // each read and not fixed by FindClass.
    bridge.SetSdkInt(24);
    EXPECT_EQ(bridge.GetStatic<int32_t>(version, "SDK_INT"), 24);

    AndroidObject effects = bridge.FindClass("android.os.VibrationEffect");
    EXPECT_EQ(bridge.GetStatic<int32_t>(effects, "DEFAULT_AMPLITUDE"), -1);

    AndroidObject player = bridge.FindClass(AndroidBridge::kPlayerClass);
    AndroidObject activity = bridge.GetStatic<AndroidObject>(player, "currentActivity");
    AndroidObject resolver = bridge.CallAs<AndroidObject>(activity, "getContentResolver");
    EXPECT_EQ(resolver.className, "android.content.ContentResolver");
    AndroidObject settings = bridge.FindClass("android.provider.Settings$System");
    EXPECT_EQ(
        bridge.CallStaticAs<int32_t>(settings, "getInt", {resolver, std::string("accelerometer_rotation")}),
        1);
    bridge.SetSystemSetting("accelerometer_rotation", 0);
    EXPECT_EQ(
        bridge.CallStaticAs<int32_t>(settings, "getInt", {resolver, std::string("accelerometer_rotation")}),
        0);
    // The optional third argument is the fallback. With no value stored under "unset" the answer
    // is 7 and not the plain integer default 0.
    EXPECT_EQ(bridge.CallStaticAs<int32_t>(settings, "getInt", {resolver, std::string("unset"), int32_t{7}}),
              7)
        << "an unknown setting gives the caller's default";

    AndroidObject vibrator = bridge.GetSystemService(activity, "vibrator");
    EXPECT_TRUE(bridge.CallAs<bool>(vibrator, "hasVibrator"));
    // Changed after the vibrator was obtained: the answer comes from the backend at the time of
    // the call, not from a state kept in the vibrator object.
    haptics->SetHasAmplitudeControl(false);
    EXPECT_FALSE(bridge.CallAs<bool>(vibrator, "hasAmplitudeControl"))
        << "the vibrator is the haptics backend";
    // A result set by class and method name wins over the simulated answer, which was true a few
    // lines above, and also holds for a vibrator object already handed out.
    bridge.SetMethodResult("android.os.Vibrator", "hasVibrator", false);
    EXPECT_FALSE(bridge.CallAs<bool>(vibrator, "hasVibrator"));
    EXPECT_FALSE(bridge.GetSystemService(activity, "camera")) << "other services are null";
}

TEST_F(AndroidStandIn, CallsItCannotAnswerAreLoggedAndGiveDefaults) {
    LogCapture log;
    AndroidObject cls = bridge.FindClass("com.example.Nothing");
    // An unanswered call yields the empty value of the type asked for: 0 here, an empty string and
    // false below. Callers get no exception, only the log entry.
    EXPECT_EQ(bridge.GetStatic<int32_t>(cls, "VALUE"), 0);
    EXPECT_EQ(bridge.CallStaticAs<std::string>(cls, "name"), "");
    EXPECT_TRUE(log.Contains("no static field com.example.Nothing.VALUE", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("no static method com.example.Nothing.name", LogLevel::Warning));
    // A default-constructed object stands for null. Calling on it is logged as an error, while an
    // unknown member of a known class is only a warning.
    EXPECT_FALSE(bridge.CallAs<bool>(AndroidObject{}, "hasVibrator"));
    EXPECT_TRUE(log.Contains("hasVibrator called on a null object", LogLevel::Error));
    // The four are FindClass, the static field, the static method and the call on the null object.
    EXPECT_EQ(bridge.Calls().size(), 4u) << "unanswered calls are recorded too";
    EXPECT_TRUE(haptics->Calls().empty());
}

// A long run vibrates on every smash: the record and the effects kept stay bounded, the newest
// calls are kept in order and a fresh effect still plays.
TEST_F(AndroidStandIn, ALongRunKeepsTheRecordBounded) {
    AndroidObject player = bridge.FindClass(AndroidBridge::kPlayerClass);
    AndroidObject activity = bridge.GetStatic<AndroidObject>(player, "currentActivity");
    AndroidObject vibrator = bridge.GetSystemService(activity, "vibrator");
    AndroidObject effects = bridge.FindClass("android.os.VibrationEffect");
    constexpr int kSmashes = 5000;
    for (int i = 1; i <= kSmashes; ++i) {
        // The duration is the loop counter, so each shot can be told apart and the newest one must
        // carry 5000. Every pass records two calls, 10000 in all on top of the four above.
        AndroidObject effect =
            bridge.CallStaticAs<AndroidObject>(effects, "createOneShot", {int64_t{i}, int32_t{-1}});
        bridge.CallAs(vibrator, "vibrate", {effect});
    }
    EXPECT_LE(bridge.Calls().size(), RecordingAndroidBridge::kMaxRecordedCalls);
    // The lower bound matters as much as the upper one: dropping old entries may remove up to half
    // of the record, but must not empty it.
    EXPECT_GE(bridge.Calls().size(), RecordingAndroidBridge::kMaxRecordedCalls / 2);
    EXPECT_EQ(bridge.Calls().back().member, "vibrate");
    // The last entry is the final vibrate, so the one before it must be the createOneShot that
    // made its effect.
    const AndroidCall& lastShot = bridge.Calls()[bridge.Calls().size() - 2];
    EXPECT_EQ(std::get<int64_t>(lastShot.args[0]), kSmashes);
    EXPECT_LE(haptics->Calls().size(), RecordingHaptics::kMaxRecordedCalls);
    ASSERT_FALSE(haptics->Calls().empty());
    // Old effects may be forgotten, but the newest one must still be known when it is played, or
    // its 5000 ms could not reach the backend.
    EXPECT_EQ(haptics->Calls().back().Describe(), "vibrate 5000ms amplitude -1")
        << "the newest effect played";
}
