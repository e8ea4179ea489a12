// Reports every run to the publisher facade: the level's start when the run starts, its end when
// the run is won or lost, with the run's score. Levels are named "level_" and the level number.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"

class AppController;
class CoreController;

class AnalyticsController : public Engine::Component {
public:
    // "level_" followed by the level index plus one: "level_1" for index 0.
    static std::string LevelName(int64_t levelIdx);
    // The run's score as the level end reports it: narrowed to 32 bits, then a float.
    static float ReportedScore(int64_t score);

    static void DeclareFields(Engine::FieldDeclarer<AnalyticsController>& f);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    CoreController* RunController() const;
    void OnGameStarted();
    void OnGameFinished(bool levelComplete);

    // The run controller is the application controller's; without one, the scene's.
    Engine::Ref<AppController> app;
    Engine::Ref<CoreController> core_;
    Engine::ListenerId started_ = 0;
    Engine::ListenerId won_ = 0;
    Engine::ListenerId over_ = 0;
};
ENGINE_REGISTER_COMPONENT(AnalyticsController, Engine::Component);
