/*
 * Turns the debug panel's buttons into calls on the AppController and fills one shared list of
 * choice buttons for levels, cohorts or ambiances. Each method that opens a list first goes
 * through OpenSearchResult, which empties the list and shows its menu, then adds a button per
 * choice; the work itself waits in a callback until that button is tapped. Level and cohort
 * choices act through the AppController, while ambiance choices go straight to the
 * AmbianceController. The seed component at the end mirrors the run's current seed into an input
 * field and writes a valid entry back before quitting the run.
 */
#include "game/ui/UIDebug.hpp"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "game/ambiance/AmbianceController.hpp"
#include "game/ambiance/AmbiancesDef.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/CoreDef.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/services/MetaVesk.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/save/VersionData.hpp"
#include "toolkit/save/VersionUtils.hpp"
#include "toolkit/ui/UIDebugToggle.hpp"

namespace {
// A choice list is never longer than this, whatever the content holds.
constexpr size_t kMaxSearchResults = 256;
}  // namespace

void UIDebug::DeclareFields(Engine::FieldDeclarer<UIDebug>& f) {
    f.Field("infos", &UIDebug::infos)
        .Field("ui", &UIDebug::ui)
        .Field("searchResultList", &UIDebug::searchResultList)
        .Field("searchResultMenu", &UIDebug::searchResultMenu)
        .Field("searchResultButtonPrefab", &UIDebug::searchResultButtonPrefab)
        .Operation("UpdateInfo", &UIDebug::UpdateInfo)
        .Operation("ResetData", &UIDebug::ResetData)
        .Operation("RestartLevel", &UIDebug::RestartLevel)
        .Operation("QuitLevel", &UIDebug::QuitLevel)
        .Operation("Rich", &UIDebug::Rich)
        .Operation("Poor", &UIDebug::Poor)
        .Operation("LevelUp", &UIDebug::LevelUp)
        .Operation("ToggleUI", &UIDebug::ToggleUI)
        .Operation("OpenLevels", &UIDebug::OpenLevels)
        .Operation("OpenAbCohorts", &UIDebug::OpenAbCohorts)
        .Operation("OpenAmbiances", &UIDebug::OpenAmbiances);
}

// The controller is not among the declared fields, so it is looked up here, before Start. The
// search may find nothing, hence the null tests in the handlers.
void UIDebug::Awake() {
    app = GetWorld()->FindObjectOfType<AppController>(true);
}

void UIDebug::Start() {
    UpdateInfo();
}

void UIDebug::UpdateInfo() {
    QEL::MetaVesk* vesk = QEL::MetaVesk::Instance();
    // Without a MetaVesk instance the old text stays, whereas missing version data only leaves the
    // version part blank.
    if (!vesk || !infos) return;
    const QEL::Toolkit::VersionData* version = QEL::Toolkit::VersionUtils::GetVersionData();
    infos->SetText(fmt::format("Version : {}\n A/B Cohort : {}",
                               version ? version->GetFullDebugVersion() : "", vesk->GetPlayerCohort()));
}

void UIDebug::ResetData() {
    if (app) app->ResetData();
    // The text is read again after the reset, so that it shows the cohort now in force.
    UpdateInfo();
}

void UIDebug::RestartLevel() {
    // The run starts at once: close the panel rather than leave it over the run, through the
    // toggle that opened it so that the next tap opens it again.
    bool closed = false;
    for (QEL::Toolkit::UI::UIDebugToggle* toggle :
         GetWorld()->FindObjectsOfType<QEL::Toolkit::UI::UIDebugToggle>(true)) {
        // Other debug toggles may exist in the world; just those whose panel is this very object
        // are switched off.
        if (toggle->nonLockedPanel.Get() != GetSceneObject()) continue;
        toggle->SetEnabled(false);
        closed = true;
    }
    // With no toggle bound to this panel, the object is switched off directly, so the panel closes
    // either way.
    if (!closed) GetSceneObject()->SetActive(false);
    if (app) app->Restart();
}

void UIDebug::QuitLevel() {
    if (app) app->Quit();
}

void UIDebug::Rich() {
    if (app) app->DebugRich();
}

void UIDebug::Poor() {
    if (app) app->DebugPoor();
}

void UIDebug::LevelUp() {
    if (app) app->DebugNextLevel();
}

void UIDebug::ToggleUI(bool value) {
    // Only the group's alpha changes; its object is not deactivated.
    if (ui) ui->alpha = value ? 1.0f : 0.0f;
}

void UIDebug::ClearSearchResult() {
    if (!searchResultList) return;
    // Destroying a child changes the list of children: take them all first.
    std::vector<Engine::SceneObject*> choices;
    for (const auto& child : searchResultList->GetSceneObject()->Children()) choices.push_back(child.get());
    // Immediate destruction matters: AddSearchResult uses the child count both for its limit and
    // for the position of a new row, so leftovers would push the new choices down.
    for (Engine::SceneObject* choice : choices) GetWorld()->DestroyImmediate(choice);
}

// Clones the button prefab under the list, places it by its rank among the children, then binds
// the action and the label. It needs both the list and the prefab, and otherwise adds nothing.
void UIDebug::AddSearchResult(std::function<void()> action, const std::string& name) {
    if (!searchResultList || !searchResultButtonPrefab) return;
    // Past the limit a choice is dropped silently: with 256 children present, the next call
    // returns before creating anything.
    if (searchResultList->GetSceneObject()->Children().size() >= kMaxSearchResults) return;
    Engine::Button* button =
        Engine::Instantiate(*searchResultButtonPrefab, searchResultList->GetSceneObject(), *GetWorld());
    if (!button) return;
    // The clone is already a child of the list, so its own index is the count minus one: 0 for the
    // first choice.
    PlaceSearchResult(*button->GetSceneObject(), searchResultList->GetSceneObject()->Children().size() - 1);
    button->onClick.AddListener(std::move(action), this);
    // The label is optional; a prefab without one still gives a working button.
    if (auto* label = button->GetSceneObject()->GetComponentInChildren<Engine::RichText>(true))
        label->SetText(name);
}

void UIDebug::PlaceSearchResult(Engine::SceneObject& choice, size_t index) {
    // Rows down from the template's place, then the next column once the list is full.
    auto* box = choice.GetComponent<Engine::RectTransform>();
    auto* list = searchResultList->GetSceneObject()->GetComponent<Engine::RectTransform>();
    if (box == nullptr || list == nullptr) return;
    const float pitch = box->GetSizeDelta().y + 4.0f;
    // A box without height gives a pitch of just the 4-unit gap and is left at the template's
    // place. Returning here also keeps the division below away from zero.
    if (pitch <= 4.0f) return;
    // A 36-unit box has a pitch of 40, so a 200-unit list holds 5 rows. Index 7 then lands in
    // column 1, row 2, which is 80 units below the template's place. The minimum of 1 protects the
    // division and modulo by rows when the list is shorter than one row.
    const size_t rows = std::max<size_t>(1, static_cast<size_t>(list->GetSize().y / pitch));
    const float column = static_cast<float>(index / rows);
    const float width = box->GetAnchorMax().x - box->GetAnchorMin().x;
    // Columns are shifted through the anchors, which are fractions of the parent: a box spanning 0
    // to 0.25 spans 0.25 to 0.5 in column 1. Rows are shifted in units through the anchored
    // position.
    box->SetAnchors({box->GetAnchorMin().x + column * width, box->GetAnchorMin().y},
                    {box->GetAnchorMax().x + column * width, box->GetAnchorMax().y});
    const glm::vec2 at = box->GetAnchoredPosition();
    box->SetAnchoredPosition({at.x, at.y - static_cast<float>(index % rows) * pitch});
}

std::vector<std::string> UIDebug::SearchResultNames() const {
    std::vector<std::string> names;
    if (!searchResultList) return names;
    // Children without a RichText label are skipped, so there can be fewer names than buttons.
    for (const auto& child : searchResultList->GetSceneObject()->Children())
        if (auto* label = child->GetComponentInChildren<Engine::RichText>(true))
            names.push_back(label->GetText());
    return names;
}

void UIDebug::OpenSearchResult() {
    ClearSearchResult();
    if (searchResultMenu) searchResultMenu->Show();
}

void UIDebug::OpenLevels() {
    OpenSearchResult();
    // Without a run the menu is already open but its list stays empty.
    CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!core) return;
    Engine::Ref<LevelBuilderMultipleSections> builder = core->levelBuilder;
    Engine::Ref<AppController> application = app;
    AddSearchResult(
        [builder, application] {
            // An emptied forced list undoes an earlier section choice; it is changed before Quit
            // is called.
            if (builder) builder->debugForcedLevel.clear();
            if (application) application->Quit();
        },
        "DEFAULT LEVELS");
    // Without a progression, the default entry remains the only choice.
    const CoreDef* def = core->def.Get();
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    if (!progression) return;
    for (const Engine::Ref<Section>& section : progression->sections) {
        if (!section) continue;
        AddSearchResult(
            [builder, application, section] {
                // The assignment replaces the whole forced list, so choosing a second section does
                // not add to the first. The references are tested when the button is tapped, which
                // may be long after the list was built.
                if (builder && section) builder->debugForcedLevel = {section};
                if (application) application->Quit();
            },
            section->GetSceneObject()->GetName());
    }
}

void UIDebug::OpenAbCohorts() {
    OpenSearchResult();
    Engine::Ref<AppController> application = app;
    // Builds the action for one cohort. The name is captured by value, because the local vector it
    // may come from is gone by the time a button is tapped.
    auto choose = [this, application](std::string cohort) {
        return [this, application, cohort] {
            if (application) application->SetPlayerCohort(cohort);
            UpdateInfo();
        };
    };
    AddSearchResult(choose(""), "NO COHORT");
    std::vector<std::string> listed;
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) listed = vesk->GetAbTests();
    for (const std::string& cohort : listed) AddSearchResult(choose(cohort), cohort);
    // The divider is an ordinary button with an empty action, so it takes a row and counts towards
    // the limit.
    AddSearchResult([] {}, "========================");
    auto* features = QEL::Toolkit::ABTests::ABFeaturesController::Instance();
    if (!features || !features->def) return;
    for (const auto& feature : features->def->features) {
        for (const auto& modifier : feature.modifierCohort) {
            // Only cohorts not shown yet are added. With A listed and modifiers for A, B and B, a
            // single "[OFF]B" appears, since the first B is recorded in listed right away. The
            // prefix belongs to the label alone; the action receives the bare name.
            if (std::find(listed.begin(), listed.end(), modifier.cohort) != listed.end()) continue;
            listed.push_back(modifier.cohort);
            AddSearchResult(choose(modifier.cohort), "[OFF]" + modifier.cohort);
        }
    }
}

void UIDebug::OpenAmbiances() {
    OpenSearchResult();
    Ambiance::AmbianceController* themes = Ambiance::AmbianceController::Instance();
    if (!themes || !themes->ambiancesDef) return;
    Engine::Ref<UIMenu> menu = searchResultMenu;
    for (const Engine::Ref<Ambiance::AmbianceDef>& amb : themes->ambiancesDef->GetAmbiancesList()) {
        if (!amb) continue;
        AddSearchResult(
            [amb, menu] {
                // The controller is fetched again at the tap rather than captured as a raw pointer
                // from when the list was built.
                if (auto* controller = Ambiance::AmbianceController::Instance())
                    controller->ForceAmbiance(amb.Get());
                if (menu) menu->Hide();
            },
            amb->Name());
    }
}

void UIDebugSeed::DeclareFields(Engine::FieldDeclarer<UIDebugSeed>& f) {
    f.Field("app", &UIDebugSeed::app)
        .Field("inputSeed", &UIDebugSeed::inputSeed)
        .Operation("UpdateSeed", &UIDebugSeed::UpdateSeed);
}

void UIDebugSeed::Start() {
    ShowSeed();
}

void UIDebugSeed::Update() {
    // While the field has focus its text is left alone, otherwise each frame would overwrite what
    // is being typed.
    if (inputSeed && !inputSeed->IsFocused()) ShowSeed();
}

void UIDebugSeed::ShowSeed() {
    if (!inputSeed || !app || !app->coreGame) return;
    const std::string shown = fmt::format("{}", app->coreGame->currentSeed);
    // Writing only on a difference avoids touching the field every frame, and the silent setter
    // keeps this refresh from being reported as an edit.
    if (inputSeed->GetText() != shown) inputSeed->SetTextWithoutNotify(shown);
}

void UIDebugSeed::UpdateSeed() {
    if (!inputSeed || !app || !app->coreGame) return;
    const std::string& text = inputSeed->GetText();
    int seed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Both tests are needed: "12a" parses as 12 without an error but stops before the end, while
    // 3000000000 is reported as out of range. An empty field, a leading space or a plus sign is
    // refused too; a minus sign is accepted.
    if (error != std::errc() || end != text.data() + text.size()) {
        // Not a whole 32-bit number: the seed stays, the field shows it again.
        Engine::Log::Warning(fmt::format("UIDebugSeed: \"{}\" is not a 32-bit seed", text));
        ShowSeed();
        return;
    }
    // The seed is stored before Quit, and showing it again normalises the entry, so "007" becomes
    // "7".
    app->coreGame->currentSeed = seed;
    ShowSeed();
    app->Quit();
}
