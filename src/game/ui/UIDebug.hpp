// The debug panel behind the settings' debug lock: version and cohort, reset, restart, quit,
// coins, level skip, and choice lists to force a one-section level, a cohort or a theme. Its
// companions keep the seed field in step with the run and refresh the information text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "game/ui/UIMenu.hpp"
#include "toolkit/localization/TextWrapper.hpp"

class AppController;

class UIDebug : public Engine::Component {
public:
    Engine::Ref<TextWrapper> infos;
    Engine::Ref<Engine::CanvasGroup> ui;
    Engine::Ref<AppController> app;
    Engine::Ref<Engine::Transform> searchResultList;
    Engine::Ref<UIMenu> searchResultMenu;
    Engine::Ref<Engine::Button> searchResultButtonPrefab;

    void UpdateInfo();
    void ResetData();
    void RestartLevel();
    void QuitLevel();
    void Rich();
    void Poor();
    void LevelUp();
    void ToggleUI(bool value);
    void OpenLevels();
    void OpenAbCohorts();
    void OpenAmbiances();

    // The names of the choices listed now, in order (tests and tools).
    std::vector<std::string> SearchResultNames() const;

    static void DeclareFields(Engine::FieldDeclarer<UIDebug>& f);

protected:
    void Awake() override;
    void Start() override;

private:
    void ClearSearchResult();
    void AddSearchResult(std::function<void()> action, const std::string& name);
    void OpenSearchResult();
    void PlaceSearchResult(Engine::SceneObject& choice, size_t index);
};
ENGINE_REGISTER_COMPONENT(UIDebug, Engine::Component);

// The seed field: shows the run's current seed while not edited; a submit sets it and warms up
// a fresh run.
class UIDebugSeed : public Engine::Component {
public:
    Engine::Ref<AppController> app;
    Engine::Ref<Engine::InputField> inputSeed;

    void UpdateSeed();

    static void DeclareFields(Engine::FieldDeclarer<UIDebugSeed>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void ShowSeed();
};
ENGINE_REGISTER_COMPONENT(UIDebugSeed, Engine::Component);

// Refreshes the panel's information each time its part of the panel is switched on.
class UIDebugUpdate : public Engine::Component {
public:
    Engine::Ref<UIDebug> uiDebug;

    static void DeclareFields(Engine::FieldDeclarer<UIDebugUpdate>& f) {
        f.Field("uiDebug", &UIDebugUpdate::uiDebug);
    }

protected:
    void OnEnable() override {
        if (uiDebug) uiDebug->UpdateInfo();
    }
};
ENGINE_REGISTER_COMPONENT(UIDebugUpdate, Engine::Component);
