/*
 * Drives the demo with two components: one moves its object along a looping path, the other runs
 * the menu's show in rounds. A round raises the score and gauge targets, then throws pooled coins
 * on a timer, and each coin adds to the total when its move ends. Menu parts are looked up by path
 * at each use, and one that is missing is skipped. A countdown, set at the start and at each
 * language change, delays the layout check by some frames.
 */
#include "DemoScene.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextGraphic.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizedText.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/ui/UIHoldButton.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"
#include "toolkit/ui/UIMoveToTarget.hpp"

namespace App {

void DemoMotion::Start() {
    // Each later position is worked out from this point rather than added to the last one, so
    // rounding does not build up and outside changes to the position are overwritten.
    start_ = GetTransform().GetLocalPosition();
}

void DemoMotion::Update() {
    const float dt = GetWorld()->GetClock().DeltaTime();
    time_ += dt;
    const float speed = glm::length(velocity);
    travelled_ += speed * dt;
    // The remainder is kept rather than reset to zero, so the loop does not stutter: 10.3 metres
    // on a loop of 10 carries on from 0.3.
    if (loopLength > 0.0f && travelled_ > loopLength) travelled_ = std::fmod(travelled_, loopLength);
    // The test avoids dividing by a zero speed. With velocity (3, 0, 4) the speed is 5, and 10
    // metres travelled give an offset of (6, 0, 8).
    glm::vec3 along = speed > 0.0f ? velocity / speed * travelled_ : glm::vec3(0.0f);
    // The factor is two pi, which turns bobs into radians: at one bob per second the peak comes
    // after a quarter of a second.
    float bob = bobHeight * std::sin(time_ * bobSpeed * 6.2831853f);
    GetTransform().SetLocalPosition(start_ + along + glm::vec3(0.0f, bob, 0.0f));
    if (spin != glm::vec3(0.0f)) GetTransform().Rotate(spin * dt);
}
}  // namespace App

namespace App {

namespace {

using QEL::Toolkit::Localization::LocalizationManager;
using QEL::Toolkit::Localization::LocalizedText;
using QEL::Toolkit::UI::UIHoldButton;
using QEL::Toolkit::UI::UIIncrementableCounter;
using QEL::Toolkit::UI::UIIncrementableGauge;
using QEL::Toolkit::UI::UIMoveToTarget;

constexpr int kCoinsPerRound = 8;
constexpr float kCoinInterval = 0.15f;
constexpr int64_t kCoinValue = 5;
// Glyph quads carry the distance field's margin: a text block may pass its box by this much of
// its size before it overflows.
constexpr float kTolerance = 0.5f;

// The lookup starts from the root's own name: "Menu/Hold" under a root called Demo is searched for
// as "Demo/Menu/Hold". The result is null when the world, the object or the component is missing,
// so callers test it.
template <typename T>
T* Find(const Engine::SceneObject& root, std::string_view path) {
    Engine::SceneObject* o =
        root.GetWorld() ? root.GetWorld()->Find(root.Name() + "/" + std::string(path)) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

// Corner 0 is taken as the lower left and corner 2 as the upper right, so the test suits
// rectangles that are not rotated.
bool Inside(const std::array<glm::vec3, 4>& inner, const std::array<glm::vec3, 4>& outer) {
    return inner[0].x >= outer[0].x - kTolerance && inner[0].y >= outer[0].y - kTolerance &&
           inner[2].x <= outer[2].x + kTolerance && inner[2].y <= outer[2].y + kTolerance;
}

}  // namespace

void DemoMenu::Start() {
    StartRound();
    framesToCheck_ = checkFrames;
    if (auto* hold = Find<UIHoldButton>(*GetSceneObject(), "Menu/Hold")) {
        hold->onHold.AddListener(
            [this] {
                if (auto* label = Find<LocalizedText>(*GetSceneObject(), "Menu/Hold/Label"))
                    label->ChangeKey("demo_hold_done");
                // Update puts the usual label back once this time has passed. Holding again before
                // then extends it.
                holdShownUntil_ = GetWorld()->GetClock().UnscaledTime() + 2.0f;
            },
            this);
    }
    if (LocalizationManager* manager = LocalizationManager::Instance()) {
        // Another language change before the countdown ends starts it over, so quick changes lead
        // to one check, in the last language.
        manager->OnLangChanged.Add([this] { framesToCheck_ = checkFrames; }, this);
    }
}

// Only the timer and the coin count start over. Score and gauge level keep growing, so the third
// round sets the targets 3750 and level 6 at 0.4.
void DemoMenu::StartRound() {
    roundTime_ = 0.0f;
    coinsThrown_ = 0;
    ++round_;
    score_ += 1250;
    if (auto* counter = Find<UIIncrementableCounter>(*GetSceneObject(), "Menu/Score/Value"))
        counter->SetTargetValue(score_);
    gaugeLevel_ += 2;
    if (auto* gauge = Find<UIIncrementableGauge>(*GetSceneObject(), "Menu/Gauge/Bar"))
        gauge->SetTargetValue(0.4f, gaugeLevel_);
}

void DemoMenu::ThrowCoin(int index) {
    Engine::SceneObject* row = GetWorld()->Find(GetSceneObject()->Name() + "/Menu/Coins");
    auto* target = Find<Engine::RectTransform>(*GetSceneObject(), "Menu/Coins/Value");
    // The caller has already counted this coin, so one dropped here is not thrown again and adds
    // nothing to the total.
    if (row == nullptr || target == nullptr || !coinPrefab) return;
    // From below the hold button, fanned out, to the coin total.
    const glm::vec3 start(-260.0f + 40.0f * static_cast<float>(index % 4), -520.0f, 0.0f);
    auto* pooled = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
        coinPrefab.Get(), &row->GetTransform(), start, glm::quat(1, 0, 0, 0), false);
    if (pooled == nullptr) return;
    auto* icon = pooled->GetComponent<UIMoveToTarget>();
    if (icon == nullptr) return;
    icon->target = target;
    // A coin taken from the pool may still carry the listener of its last flight, and without this
    // one arrival would be counted more than once.
    icon->onMoveDone.RemoveAllListeners();
    icon->onMoveDone.AddListener(
        [this] {
            coins_ += kCoinValue;
            if (auto* counter = Find<UIIncrementableCounter>(*GetSceneObject(), "Menu/Coins/Value"))
                counter->SetTargetValue(coins_);
        },
        this);
    pooled->GetSceneObject()->GetComponent<Engine::RectTransform>()->SetAnchoredPosition(glm::vec2(start));
    // Switched on last, when the target, the listener and the starting place are all set.
    pooled->GetSceneObject()->SetActive(true);
}

void DemoMenu::Update() {
    const Engine::Clock& clock = GetWorld()->GetClock();
    roundTime_ += clock.UnscaledDeltaTime();
    // A loop rather than a single test, so a long frame throws all the coins that fell due in it.
    // The first leaves at 1.6 seconds and the eighth at 2.65, so a shorter cycle throws fewer.
    while (coinsThrown_ < kCoinsPerRound &&
           roundTime_ >= 1.6f + kCoinInterval * static_cast<float>(coinsThrown_))
        ThrowCoin(coinsThrown_++);
    if (roundTime_ >= cycleSeconds) StartRound();

    if (auto* gauge = Find<UIIncrementableGauge>(*GetSceneObject(), "Menu/Gauge/Bar")) {
        if (auto* level = Find<TextWrapper>(*GetSceneObject(), "Menu/Gauge/Level")) {
            // Gauge levels count from zero and are shown from one.
            if (const LocalizationManager* manager = LocalizationManager::Instance())
                level->text(manager->LocalizeFormat("level_format", gauge->CurrentLevel() + 1));
        }
    }
    if (holdShownUntil_ >= 0.0f && clock.UnscaledTime() > holdShownUntil_) {
        // A negative time marks that no message is showing, so the label is reset once and not on
        // every frame.
        holdShownUntil_ = -1.0f;
        if (auto* label = Find<LocalizedText>(*GetSceneObject(), "Menu/Hold/Label"))
            label->ChangeKey("demo_hold");
    }
    if (Engine::Application::Get().IsDevelopmentBuild() &&
        GetWorld()->GetInput().GetKeyUp(static_cast<Engine::KeyCode>('l')))
        NextLanguage();
    // The counter rests at zero after the check, so the check runs once for each time it is set.
    if (framesToCheck_ > 0 && --framesToCheck_ == 0) CheckLayout();
}

void DemoMenu::NextLanguage() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (manager == nullptr || !manager->localesList) return;
    const auto& locales = manager->localesList->locales;
    if (locales.empty()) return;
    // If the current locale is not in the list, the first one is chosen. From the last of three,
    // (2 + 1) % 3 also leads back to the first.
    size_t next = 0;
    for (size_t i = 0; i < locales.size(); ++i) {
        if (locales[i].Get() == manager->CurrentLocale()) next = (i + 1) % locales.size();
    }
    if (locales[next]) manager->SetLanguage(locales[next]->language);
}

int DemoMenu::LabelCount() const {
    int n = 0;
    for (const Engine::TextGraphic* label : GetComponentsInChildren<Engine::TextGraphic>())
        n += label ? 1 : 0;
    return n;
}

std::vector<std::string> DemoMenu::LayoutProblems() const {
    std::vector<std::string> problems;
    for (Engine::TextGraphic* label : GetComponentsInChildren<Engine::TextGraphic>()) {
        const Engine::TextLayout& layout = label->GetLayout();
        const Engine::Rect rect = label->GetRect();
        const std::string name = label->GetSceneObject()->Name() + " '" + label->text + "'";
        if (!layout.fits || layout.size.x > rect.width + kTolerance ||
            layout.size.y > rect.height + kTolerance) {
            problems.push_back(fmt::format("{} takes {:.0f}x{:.0f} in a box of {:.0f}x{:.0f}", name,
                                           layout.size.x, layout.size.y, rect.width, rect.height));
        }
        if (layout.brokenWords > 0) problems.push_back(name + " splits a word");
        // A label inside a drawn parent (a button, a panel) stays inside it.
        Engine::SceneObject* parent = label->GetSceneObject()->GetParent();
        // Only the direct parent is tested, and only if it draws something: a label under a plain
        // layout object is not compared with panels further up.
        if (parent != nullptr && parent->GetComponent<Engine::Graphic>() != nullptr &&
            !Inside(label->GetRectTransform().GetWorldCorners(),
                    parent->GetComponent<Engine::RectTransform>()->GetWorldCorners())) {
            problems.push_back(name + " leaves its parent " + parent->Name());
        }
    }
    return problems;
}

void DemoMenu::CheckLayout() {
    const LocalizationManager* manager = LocalizationManager::Instance();
    const std::string language =
        manager && manager->CurrentLocale()
            ? QEL::Toolkit::Localization::LanguageName(manager->CurrentLocale()->language)
            : std::string("no language");
    const std::vector<std::string> problems = LayoutProblems();
    for (const std::string& p : problems)
        Engine::Log::Warning(fmt::format("Demo menu in {}: {} (overflows)", language, p));
    if (problems.empty())
        Engine::Log::Info(fmt::format("Demo menu: {} labels fit their boxes in {}", LabelCount(), language));
}

}  // namespace App
