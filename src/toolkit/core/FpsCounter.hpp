// A frame-rate label: counts frames over refreshRate seconds of real time and writes the rate,
// rounded to a whole number, to its label; a control switches it on and off.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "toolkit/localization/TextWrapper.hpp"

namespace QEL::Toolkit {

class FpsCounter : public Engine::Component {
public:
    float refreshRate = 1.0f;
    Engine::Ref<TextWrapper> targetText;
    bool startVisible = false;
    int frameCount = 0;
    float accum = 0.0f;
    std::string lastFpsValueStr;

    void ToggleVisibility();

    static void DeclareFields(Engine::FieldDeclarer<FpsCounter>& f);

protected:
    void Start() override;
    void Update() override;
};
ENGINE_REGISTER_COMPONENT(FpsCounter, Engine::Component);

}  // namespace QEL::Toolkit
