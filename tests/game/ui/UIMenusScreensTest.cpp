// The between-runs screens: the settings switches written through to the saved settings and
// read back after a restart, the privacy button hidden in this build, and the debug panel's
// cohort list and information text, and the panel closing when it restarts the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../services/SdkRecorder.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UITestWorld.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppSettings.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/services/MetaVesk.hpp"
#include "game/ui/UICoreGame.hpp"
#include "game/ui/UIDebug.hpp"
#include "game/ui/UISettings.hpp"
#include "support/FieldOf.hpp"
#include "support/ScratchDataFolder.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"
#include "toolkit/ui/UIDebugToggle.hpp"

namespace {

using namespace QEL::Toolkit::ABTests;
using Engine::SceneObject;
using UITest::UIWorld;

// One session of the game's services and a settings menu with its two switches, over the
// scratch data folder shared by the sessions of a test.
struct Session {
    // Builds the services first and the menu after them, since the switches take their state from
    // the saved settings. The services object is inactive until its components refer to each other
    // and to the definitions.
    Session() {
        RegisterGameTypes();
        SceneObject* o = ui.world.CreateObject("Services");
        o->SetActive(false);
        store = o->AddComponent<SavedDataController>();
        settings = o->AddComponent<AppSettings>();
        settings->savedDataController = store;
        provider = o->AddComponent<ToolkitABCohortProvider>();
        cohorts->cohorts = {"A", "B"};
        provider->SetCohortsDef(cohorts.get());
        features = o->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        // The controller works on this same definition object, so features that a test adds after
        // construction are still seen.
        features->def = featureDefs.get();
        facade = o->AddComponent<QEL::MetaVesk>();
        // The facade and the features controller share one provider, so both answer for the same
        // player cohort.
        FieldOf<Engine::Ref<ToolkitABCohortProvider>>(*facade, "cohortProvider") = provider;
        o->SetActive(true);

        SceneObject* menuObject = ui.Element("Settings", {0, 0}, {1080, 1920});
        menu = menuObject->AddComponent<UISettings>();
        vibration = Switch("Vibration", {0, 300}, menuObject);
        sounds = Switch("Sounds", {0, 0}, menuObject);
        menu->vibrationToggle = vibration;
        menu->soundsToggle = sounds;
        menu->gdprButton = ui.Element("Gdpr", {0, -300}, {300, 100}, menuObject);
        // No application is passed: the switches have to find their state without one.
        menu->Setup(nullptr);
        // One frame passes before a test reads or taps the switches.
        ui.world.Tick(UIWorld::kFrame);
    }
    // Members are destroyed in reverse order, which would free the cohort and feature definitions
    // before the world. Clearing the world here removes the components that point to them first.
    ~Session() { ui.world.Clear(); }

    // The position is an offset from the middle of the parent. In the 1080 by 1920 menu, {0, 300}
    // therefore puts the centre at (540, 1260), which is where the test taps; moving a switch
    // means moving its tap too.
    Engine::Toggle* Switch(const std::string& name, glm::vec2 at, SceneObject* parent) {
        SceneObject* o = ui.Element(name, at, {300, 150}, parent);
        o->AddComponent<Engine::UIImage>();
        return o->AddComponent<Engine::Toggle>();
    }

    // Declared first, so it is in place before the world and its services are created and goes
    // away after them.
    InstalledRecorder sdks;
    UIWorld ui;
    std::unique_ptr<ABCohortsDef> cohorts = std::make_unique<ABCohortsDef>();
    std::unique_ptr<ABFeaturesDef> featureDefs = std::make_unique<ABFeaturesDef>();
    SavedDataController* store = nullptr;
    AppSettings* settings = nullptr;
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* features = nullptr;
    QEL::MetaVesk* facade = nullptr;
    UISettings* menu = nullptr;
    Engine::Toggle* vibration = nullptr;
    Engine::Toggle* sounds = nullptr;
};

TEST(UISettings, TappedSwitchesAreSavedAtOnceAndShownSoAfterARestart) {
    // Outlives both sessions, and is the only thing that carries the settings from the first to
    // the second.
    ScratchDataFolder data;
    bool soundsBefore = false;
    {
        Session s;
        EXPECT_EQ(s.sounds->GetIsOn(), s.settings->AudioEnabled()) << "set up from the settings";
        EXPECT_EQ(s.vibration->GetIsOn(), s.settings->VibrationsEnabled());
        // The starting state of the sounds is read rather than assumed, and the later checks
        // expect its opposite. The vibration check is stricter: one tap must leave it off, so it
        // has to start on.
        soundsBefore = s.sounds->GetIsOn();
        s.ui.Tap({540, 960});        // sounds
        s.ui.Tap({540, 960 + 300});  // vibration
        EXPECT_EQ(s.settings->AudioEnabled(), !soundsBefore);
        EXPECT_FALSE(s.settings->VibrationsEnabled());
    }
    // A new world with new services, built after the first session is torn down. The test never
    // asks for a save, so the taps alone must have led to one.
    Session restarted;
    EXPECT_EQ(restarted.settings->AudioEnabled(), !soundsBefore);
    EXPECT_EQ(restarted.sounds->GetIsOn(), !soundsBefore);
    EXPECT_FALSE(restarted.vibration->GetIsOn());
}

TEST(UISettings, KeepsThePrivacyButtonHiddenWhereNoConsentRulesApply) {
    ScratchDataFolder data;
    Session s;
    // Switched on by hand first, so that finding it hidden proves that the menu hid it.
    s.menu->gdprButton->SetActive(true);
    s.menu->Show();
    // The menu gets a few frames to hide the button; it need not happen inside Show.
    s.ui.world.TickFrames(3, UIWorld::kFrame);
    EXPECT_FALSE(s.menu->gdprButton->IsActiveSelf());
}

// The debug panel over a session, with its choice list and button template.
struct DebugPanel {
    // Wires the panel while it is inactive, then activates it and runs one frame so that it is
    // ready when a test calls it.
    DebugPanel() {
        SceneObject* o = s.ui.Element("Debug", {0, 0}, {1080, 1920});
        o->SetActive(false);
        panel = o->AddComponent<UIDebug>();
        panel->infos = s.ui.Element("Infos", {0, 0}, {800, 200}, o)->AddComponent<TextWrapper>();
        panel->searchResultList = &s.ui.Element("List", {0, 0}, {800, 1200}, o)->GetTransform();
        // The template lies outside the panel and stays inactive, so it is not one of the list's
        // entries itself.
        SceneObject* choice = s.ui.Element("Choice", {0, 0}, {800, 100});
        choice->SetActive(false);
        button = choice->AddComponent<Engine::Button>();
        s.ui.Element("Label", {0, 0}, {800, 100}, choice)->AddComponent<Engine::RichText>();
        panel->searchResultButtonPrefab = button;
        o->SetActive(true);
        s.ui.world.Tick(UIWorld::kFrame);
    }
    // Adds a feature with one modifier per cohort name, keeping order and duplicates, because the
    // list test depends on both. Call it before OpenAbCohorts, which builds the list from what is
    // there at that moment.
    void Feature(const std::string& id, std::vector<std::string> cohorts) {
        ABFeature feature;
        feature.id = id;
        for (const std::string& c : cohorts) {
            ABCohortDef def;
            def.cohort = c;
            feature.modifierCohort.push_back(def);
        }
        s.featureDefs->features.push_back(feature);
    }

    // Must stay above the session: the folder has to exist when the session's services start and
    // until they are gone.
    ScratchDataFolder data;
    Session s;
    UIDebug* panel = nullptr;
    Engine::Button* button = nullptr;
};

TEST(UIDebug, ListsTheReportedCohortsThenTheOthersOfTheFeaturesOnceAndOff) {
    DebugPanel d;
    // "B" repeats within one feature and "Zeta" across two, so both kinds of duplicate must be
    // dropped while the order of first appearance is kept.
    d.Feature("first", {"B", "Zeta", "B"});
    d.Feature("second", {"Zeta", "Omega"});
    d.panel->OpenAbCohorts();
    std::vector<std::string> expected = {"NO COHORT"};
    // Asked from the facade instead of written out, as it depends on the player's cohort. If it
    // were just "B", the list would be NO COHORT, B, the separator, [OFF]Zeta and [OFF]Omega: a
    // reported cohort is not repeated as off.
    const std::vector<std::string> reported = d.s.facade->GetAbTests();
    for (const std::string& c : reported) expected.push_back(c);
    expected.push_back("========================");
    for (const char* c : {"B", "Zeta", "Omega"})
        if (std::find(reported.begin(), reported.end(), c) == reported.end())
            expected.push_back(std::string("[OFF]") + c);
    EXPECT_EQ(d.panel->SearchResultNames(), expected);

    d.panel->OpenAbCohorts();
    EXPECT_EQ(d.panel->SearchResultNames().size(), expected.size()) << "reopening clears the list first";
}

TEST(UIDebug, ShowsTheFullVersionAndTheCohort) {
    DebugPanel d;
    d.panel->UpdateInfo();
    const std::string shown = d.panel->infos->text();
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(shown.rfind("Version : ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\n A/B Cohort : " + d.s.facade->GetPlayerCohort()), std::string::npos) << shown;
}

// Restarting from the panel plays the run at once: the panel closes (and its toggle knows it, so
// the next tap opens it again) instead of staying over the run.
TEST(UIDebug, RestartingTheRunClosesThePanel) {
    ShippedGame::Scene game;
    // The argument includes inactive objects, since the panel and the run's screen may be off at
    // this point.
    auto* panel = game.world.FindObjectOfType<UIDebug>(true);
    auto* toggle = game.world.FindObjectOfType<QEL::Toolkit::UI::UIDebugToggle>(true);
    auto* run = game.world.FindObjectOfType<UICoreGame>(true);
    ASSERT_TRUE(panel && toggle && run);
    // The toggle must drive this very panel, or the checks after the restart would say nothing
    // about it.
    ASSERT_EQ(toggle->nonLockedPanel.Get(), panel->GetSceneObject());
    // Without the password lock the toggle opens its non-locked panel, the one checked above.
    toggle->passwordLocked = false;
    toggle->SetEnabled(true);
    game.world.Tick(0.02f);
    ASSERT_TRUE(panel->GetSceneObject()->IsActiveInHierarchy());

    panel->RestartLevel();
    // 30 frames of 0.02 make 0.6 seconds for the restart to reach the running game.
    for (int i = 0; i < 30; ++i) game.world.Tick(0.02f);
    EXPECT_TRUE(run->GetSceneObject()->IsActiveInHierarchy());
    EXPECT_FALSE(panel->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(toggle->isVisible);
    // If the toggle still believed the panel visible, this click would hide it instead of opening
    // it.
    toggle->ToggleClicked();
    EXPECT_TRUE(panel->GetSceneObject()->IsActiveSelf());
}

}  // namespace
