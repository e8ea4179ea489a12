/*
 * Shows a vehicle's fuel between StartDisplay and StopDisplay. Update reads the ratio each frame,
 * passes it to the bar and moves idColor forward through the thresholds; it never moves back until
 * the next StartDisplay, even if fuel rises.
 */
#include "game/runner/JaugeFuelVehicule.hpp"

#include "game/runner/Vehicule.hpp"

void JaugeFuelVehicule::DeclareFields(Engine::FieldDeclarer<JaugeFuelVehicule>& f) {
    f.Field("oilGauge", &JaugeFuelVehicule::oilGauge)
        .Field("image", &JaugeFuelVehicule::image)
        .Field("colorJauge", &JaugeFuelVehicule::colorJauge)
        .Field("ratioChange", &JaugeFuelVehicule::ratioChange)
        .Field("animator", &JaugeFuelVehicule::animator);
}

void JaugeFuelVehicule::TakeColor(int index) {
    idColor = index;
    // An index past the colours is still stored but leaves the fill as it is.
    if (image && index >= 0 && index < static_cast<int>(colorJauge.size())) {
        image->color = colorJauge[static_cast<size_t>(index)];
    }
}

void JaugeFuelVehicule::StartDisplay(Vehicule* shown) {
    isActive = true;
    vehicule = shown;
    GetSceneObject()->SetActive(true);
    if (oilGauge) oilGauge->QuickResetToLevel(1, 1.0f);
    if (animator) animator->SetBool("Danger", false);
    TakeColor(0);
}

void JaugeFuelVehicule::StopDisplay() {
    isActive = false;
    GetSceneObject()->SetActive(false);
}

void JaugeFuelVehicule::Update() {
    Vehicule* shown = vehicule.Get();
    if (!isActive || shown == nullptr) return;
    const float ratio = shown->GetRatioFuel();
    if (oilGauge) oilGauge->SetTargetValue(ratio, 1);
    // At most one colour step a frame.
    if (idColor < static_cast<int>(ratioChange.size()) && ratio < ratioChange[static_cast<size_t>(idColor)]) {
        // With ratios 0.5 and 0.2 and three colours, a sudden drop to 0.1 takes colour 1 in this
        // frame and colour 2 in the next, where 2 >= 3 - 1 sets "Danger".
        TakeColor(idColor + 1);
        if (animator && !colorJauge.empty() && idColor >= static_cast<int>(colorJauge.size()) - 1) {
            animator->SetBool("Danger", true);
        }
    }
}
