// The fuel gauge over a driven vehicle: the bar follows the fuel left, the fill takes the next
// colour at each configured ratio, and the last colour sets the animator's "Danger".
#pragma once

#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Color.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/UIImage.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

class Vehicule;

class JaugeFuelVehicule : public Engine::Component {
public:
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableGauge> oilGauge;
    // The bar's fill, recoloured.
    Engine::Ref<Engine::UIImage> image;
    // Fill colours, in order of decreasing fuel.
    std::vector<Engine::Color> colorJauge;
    // Decreasing fuel ratios at which the next colour is taken.
    std::vector<float> ratioChange;
    Engine::Ref<Engine::Animator> animator;

    bool IsDisplaying() const { return isActive; }
    int ColorIndex() const { return idColor; }

    void StartDisplay(Vehicule* vehicule);
    void StopDisplay();

    static void DeclareFields(Engine::FieldDeclarer<JaugeFuelVehicule>& f);

protected:
    void Update() override;

private:
    void TakeColor(int index);

    bool isActive = false;
    Engine::Ref<Vehicule> vehicule;
    int idColor = 0;
};
ENGINE_REGISTER_COMPONENT(JaugeFuelVehicule, Engine::Component);
