// A toggle: an on/off value flipped by a click, shown by its mark graphic (drawn while on),
// with onValueChanged raised whenever the value changes, from a click or from SetIsOn.
#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/Selectable.hpp"

namespace Engine {

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    // The check mark, shown while on.
    Ref<Graphic> graphic;

    bool GetIsOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    void OnPointerClick(PointerEventData& eventData) override;

    static void DeclareFields(FieldDeclarer<Toggle>& f) {
        f.Field("isOn", &Toggle::isOn_)
            .Field("graphic", &Toggle::graphic)
            .Field("onValueChanged", &Toggle::onValueChanged)
            .Operation("SetIsOn", &Toggle::SetIsOn)
            .Operation("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    }

protected:
    void OnEnable() override;

private:
    void Set(bool value, bool notify);
    void ShowMark();

    bool isOn_ = true;
};
ENGINE_REGISTER_COMPONENT(Toggle, Selectable);

}  // namespace Engine
