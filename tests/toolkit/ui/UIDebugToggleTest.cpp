// The debug lock: the tap row on the hidden toggle counted in real time, the password checked
// against its salted hash, the unlocked development build, and the invisible toggle.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/ui/UITestWorld.hpp"
#include "toolkit/ui/UIDebugToggle.hpp"
#include "toolkit/ui/UIToggleOffGraphic.hpp"

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UI::UIDebugToggle;
using UITest::UIWorld;

// The panel's pieces under one inactive holder, activated once configured (the lock's set-up
// runs when it is created). The password is "open sesame" under the salt "s4lt".
struct LockScene {
    explicit LockScene(bool development = false, int taps = 3) {
        // Set before the holder is activated, because the lock decides during its set-up whether
        // it starts unlocked.
        Engine::Application::Get().SetDevelopmentBuild(development);
        holder = ui.Element("Debug", {0, 0}, {1080, 1920});
        holder->SetActive(false);
        toggleObject = ui.Element("Toggle", {0, 800}, {200, 200}, holder);
        toggleObject->AddComponent<Engine::UIImage>();  // what the tap hits
        toggleObject->AddComponent<Engine::Button>();
        locked = ui.Element("Locked", {0, 0}, {10, 10}, holder);
        nonLocked = ui.Element("NonLocked", {0, 0}, {10, 10}, holder);
        passwordPanel = ui.Element("Password", {0, 0}, {10, 10}, holder);
        input = ui.Element("Input", {0, 0}, {10, 10}, passwordPanel)->AddComponent<Engine::InputField>();
        lock = holder->AddComponent<UIDebugToggle>();
        lock->debugToggle = toggleObject->AddComponent<Engine::CanvasGroup>();
        lock->lockedPanel = locked;
        lock->nonLockedPanel = nonLocked;
        lock->passwordPanel = passwordPanel;
        lock->passInput = input;
        lock->tryOpenTapCount = taps;
        // Taps further apart than half a second do not belong to the same row.
        lock->maxTryOpenDt = 0.5f;
        lock->passwordSalt = "s4lt";
        lock->passwordHash = UIDebugToggle::HashPassword("s4lt", "open sesame");
        holder->SetActive(true);
        ui.world.Tick(UIWorld::kFrame);
    }
    // The flag belongs to the application, not to this scene, so it is cleared for the tests that
    // follow.
    ~LockScene() { Engine::Application::Get().SetDevelopmentBuild(false); }

    // Taps the toggle, then lets gap seconds of real time pass.
    void Tap(float gap) {
        // The toggle lies 800 above the centre of the 1080 by 1920 holder. The centre is (540,
        // 960), so the tap lands at (540, 1760).
        ui.Tap({540, 960 + 800});
        ui.world.Tick(gap);
    }
    // The lock hides its toggle through alpha alone: at 0 it cannot be seen, yet it still receives
    // taps.
    float ToggleAlpha() const { return lock->debugToggle->alpha; }

    UIWorld ui;
    SceneObject* holder = nullptr;
    SceneObject* toggleObject = nullptr;
    SceneObject* locked = nullptr;
    SceneObject* nonLocked = nullptr;
    SceneObject* passwordPanel = nullptr;
    Engine::InputField* input = nullptr;
    UIDebugToggle* lock = nullptr;
};

// The digest fixes both the order and the joining: the password before the salt, or a separator
// between them, would hash another text than "abc". It also fixes the lower-case hexadecimal form
// that a stored hash must have.
TEST(UIDebugToggle, HashesTheSaltFollowedByThePassword) {
    // SHA-256 of "abc": the salt "a" and the password "bc".
    EXPECT_EQ(UIDebugToggle::HashPassword("a", "bc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(UIDebugToggle, OpensTheLockedPanelOnlyAfterARowOfQuickTapsInRealTime) {
    struct Case {
        const char* name;
        float timeScale;
        std::vector<float> gaps;  // real seconds after each tap
        bool opens;
    };
    const Case cases[] = {
        {"three quick taps", 1.0f, {0.1f, 0.1f, 0.1f}, true},
        {"three quick taps with the game frozen", 0.0f, {0.1f, 0.1f, 0.1f}, true},
        {"a gap too wide restarts the row", 1.0f, {0.1f, 0.6f, 0.1f}, false},
        {"taps always too far apart", 1.0f, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}, false},
        {"a broken row, then a full one", 1.0f, {0.1f, 0.6f, 0.1f, 0.1f, 0.1f}, true},
        {"two taps are not enough", 1.0f, {0.1f, 0.1f}, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that taps do not carry over into the next row.
        LockScene s;
        // A scale of 0 stops game time, so a row measured in that time would see no gaps at all;
        // the lock counts real seconds.
        s.ui.world.GetClock().SetTimeScale(c.timeScale);
        EXPECT_EQ(s.ToggleAlpha(), 0.0f) << c.name;
        // With gaps 0.1, 0.6, 0.1 the second wait exceeds 0.5, so the third tap starts a new row
        // at one. Two more quick taps, as in the fifth case, bring that row to three and open the
        // panel.
        for (float gap : c.gaps) s.Tap(gap);
        EXPECT_EQ(s.lock->isVisible, c.opens) << c.name;
        // Still locked: the password entry and the free content, never the locked content.
        EXPECT_EQ(s.passwordPanel->IsActiveSelf(), c.opens) << c.name;
        EXPECT_EQ(s.nonLocked->IsActiveSelf(), c.opens) << c.name;
        EXPECT_FALSE(s.locked->IsActiveSelf()) << c.name;
    }
}

TEST(UIDebugToggle, OnlyTheRightPasswordUnlocksAndClosingNeverRelocks) {
    LockScene s;
    for (int i = 0; i < 3; ++i) s.Tap(0.1f);
    ASSERT_TRUE(s.lock->isVisible);
    // Near misses: nothing, a doubled space, a capital, a trailing space and the salt typed in
    // front. The comparison is exact, with no trimming or case folding.
    for (const char* wrong : {"", "open  sesame", "Open sesame", "open sesame ", "s4ltopen sesame"}) {
        s.input->SetText(wrong);
        s.lock->SubmitPassword();
        EXPECT_TRUE(s.lock->passwordLocked) << wrong;
        // A wrong attempt leaves the entry open, so the next one can follow without tapping the
        // row again.
        EXPECT_TRUE(s.passwordPanel->IsActiveSelf()) << wrong;
        EXPECT_FALSE(s.locked->IsActiveSelf()) << wrong;
    }
    s.input->SetText("open sesame");
    s.lock->SubmitPassword();
    EXPECT_FALSE(s.lock->passwordLocked);
    EXPECT_TRUE(s.locked->IsActiveSelf());
    EXPECT_FALSE(s.passwordPanel->IsActiveSelf());

    s.Tap(1.0f);  // closes
    EXPECT_FALSE(s.lock->isVisible);
    EXPECT_FALSE(s.locked->IsActiveSelf());
    EXPECT_EQ(s.ToggleAlpha(), 1.0f) << "unlocked: the toggle shows";
    // The full second since the last tap is longer than the allowed gap, so this tap cannot be
    // part of a row. It opens the panel alone because closing did not lock it again.
    s.Tap(1.0f);  // one tap opens now
    EXPECT_TRUE(s.locked->IsActiveSelf());
}

TEST(UIDebugToggle, AnEmptyHashMatchesNoPassword) {
    LockScene s;
    s.lock->passwordSalt.clear();
    // Even an empty salt with an empty password hashes to 64 hexadecimal digits, which never
    // equals an empty stored hash. A lock without a hash thus stays shut.
    s.lock->passwordHash.clear();
    s.lock->SetEnabled(true);
    for (const char* attempt : {"", "open sesame"}) {
        s.input->SetText(attempt);
        s.lock->SubmitPassword();
        EXPECT_TRUE(s.lock->passwordLocked) << attempt;
    }
}

TEST(UIDebugToggle, ADevelopmentBuildIsUnlockedUnlessLockedInEditor) {
    for (bool lockInEditor : {false, true}) {
        UIWorld ui;
        // Both this flag and lockInEditor have to be in place before the holder is activated, when
        // the starting state is chosen.
        Engine::Application::Get().SetDevelopmentBuild(true);
        SceneObject* holder = ui.Element("Debug", {0, 0}, {10, 10});
        holder->SetActive(false);
        // No panels, toggle or input are assigned, so the lock also has to work with these
        // references unset.
        auto* lock = holder->AddComponent<UIDebugToggle>();
        lock->lockInEditor = lockInEditor;
        holder->SetActive(true);
        EXPECT_EQ(lock->passwordLocked, lockInEditor);
        lock->ToggleClicked();
        // While locked, the single click counts only as the first of a row.
        EXPECT_EQ(lock->isVisible, !lockInEditor) << "one tap opens only when unlocked";
        // There is no LockScene here to clear the flag, so each pass does it.
        Engine::Application::Get().SetDevelopmentBuild(false);
    }
}

TEST(UIDebugToggle, TheHeldHiddenButtonOpensThePasswordEntry) {
    LockScene s;
    s.lock->SetEnabled(false);
    EXPECT_FALSE(s.passwordPanel->IsActiveSelf());
    // Placed outside the holder, so it does not depend on the debug panel being shown.
    auto* hold = s.ui.Element("Hold", {0, -800}, {100, 100})->AddComponent<QEL::Toolkit::UI::UIHoldButton>();
    s.lock->holdUnlockButton = hold;
    hold->onHold.AddListener([&] { s.lock->SetEnabled(true); });
    // Fires the event directly, without simulating a pointer held down. Opening this way skips the
    // tap row but not the password, as the two checks show.
    hold->onHold.Invoke();
    EXPECT_TRUE(s.passwordPanel->IsActiveSelf());
    EXPECT_FALSE(s.locked->IsActiveSelf());
}

TEST(UIDebugToggle, KeepsTheToggleInvisibleAfterUnlockingWhenForced) {
    LockScene s;
    s.lock->forceUnlockHideToggle = true;
    s.lock->SetEnabled(true);
    s.input->SetText("open sesame");
    s.lock->SubmitPassword();
    EXPECT_EQ(s.ToggleAlpha(), 1.0f) << "open: shown";
    s.lock->ToggleClicked();
    // Without the forced setting, an unlocked toggle stays at alpha 1 when closed.
    EXPECT_EQ(s.ToggleAlpha(), 0.0f) << "closed: hidden, still tappable";
    // One tap is enough, since the password has been accepted.
    s.Tap(0.1f);
    EXPECT_TRUE(s.lock->isVisible);
}

TEST(UIToggleOffGraphic, ShowsItsPictureExactlyWhileTheSwitchIsOff) {
    UIWorld ui;
    SceneObject* sw = ui.Element("Switch", {0, 0}, {100, 100});
    sw->SetActive(false);
    auto* toggle = sw->AddComponent<Engine::Toggle>();
    // The starting state is set without a notification, so the component has to read it when
    // activated and cannot rely on change events alone.
    toggle->SetIsOnWithoutNotify(false);
    SceneObject* off = ui.Element("Off", {0, 0}, {100, 100}, sw);
    auto* offPicture = sw->AddComponent<QEL::Toolkit::UI::UIToggleOffGraphic>();
    offPicture->offGraphic = off->AddComponent<Engine::UIImage>();
    // Activated only after offGraphic is assigned, so the first update already has a picture to
    // show.
    sw->SetActive(true);
    EXPECT_TRUE(off->IsActiveSelf());
    toggle->SetIsOn(true);
    EXPECT_FALSE(off->IsActiveSelf());
    toggle->SetIsOn(false);
    EXPECT_TRUE(off->IsActiveSelf());
}

}  // namespace
