/*
 * Fills a container with buttons instantiated from a prefab, one column for each upgrade type.
 * Setup empties the container and then calls CreateButtons, which first collects the types, up to
 * the limit, and then places and sets up a button for each. The buttons do their own refreshing
 * and buying afterwards.
 */
#include "game/ui/UIUpgradeMenu.hpp"

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/AppController.hpp"
#include "game/meta/UpgradableController.hpp"

namespace {
// A shop never holds more buttons than this, whatever the upgrade definitions list.
constexpr size_t kMaxButtons = 32;
}  // namespace

void UIUpgradeMenu::DeclareFields(Engine::FieldDeclarer<UIUpgradeMenu>& f) {
    f.Field("buttonsCont", &UIUpgradeMenu::buttonsCont)
        .Field("upgradeButtonPrefab", &UIUpgradeMenu::upgradeButtonPrefab);
}

void UIUpgradeMenu::Setup(AppController* appController) {
    // The references go before the objects they point to are destroyed, and the list stays empty
    // when there is no container.
    buttons.clear();
    if (!buttonsCont) return;
    // Destroying a child changes the list of children: take them all first.
    std::vector<Engine::SceneObject*> old;
    for (const auto& child : buttonsCont->GetSceneObject()->Children()) old.push_back(child.get());
    for (Engine::SceneObject* child : old) GetWorld()->DestroyImmediate(child);
    CreateButtons(appController);
}

void UIUpgradeMenu::CreateButtons(AppController* appController) {
    ::UpgradableController* upgrades = appController ? appController->UpgradableController() : nullptr;
    if (upgrades == nullptr || !upgradeButtonPrefab) return;
    // Types are collected before any button is made, because the width of a column depends on
    // their final number.
    std::vector<SavedDataTUType> types;
    for (const BaseLevelHandler& handler : upgrades->CurrentLevelsHandler().levelsHandlers) {
        if (types.size() == kMaxButtons) break;
        types.push_back(handler.type);
    }
    const float columns = static_cast<float>(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        const SavedDataTUType& type = types[i];
        UIUpgradeButton* button =
            Engine::Instantiate(*upgradeButtonPrefab, buttonsCont->GetSceneObject(), *GetWorld());
        // A failed instantiation leaves its column empty; the others keep their places.
        if (button == nullptr) continue;
        // Side by side: each button takes its column of the container, the template's height.
        if (auto* box = button->GetSceneObject()->GetComponent<Engine::RectTransform>()) {
            // Anchors are fractions of the parent's width: with 4 types, the button at index 1
            // spans 0.25 to 0.5. With no types the loop is not entered, so nothing is divided by
            // zero.
            const float x = static_cast<float>(i);
            box->SetAnchors({x / columns, box->GetAnchorMin().y},
                            {(x + 1.0f) / columns, box->GetAnchorMax().y});
        }
        button->Setup(type, appController);
        buttons.emplace_back(button);
    }
}
