// One text property in front of any number of labels: screen code sets a string once, whatever
// kind of label (plain or rich) the designer used. The labels are collected once, the active ones
// on this object and below, when the component is created or at the first set if that is earlier
// and the object is already active (a text set before that is written at creation). They go into
// storage kept from load, so that a piece of interface first shown in a running frame allocates
// nothing there.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"

class TextWrapper : public Engine::Component {
public:
    TextWrapper();

    std::vector<Engine::Ref<Engine::Text>> uiTexts;
    std::vector<Engine::Ref<Engine::RichText>> tmTexts;

    // The last text set (empty before the first set), not what the labels show.
    const std::string& text() const { return _text; }
    void text(std::string value);
    void SetText(std::string value) { text(std::move(value)); }

    static void DeclareFields(Engine::FieldDeclarer<TextWrapper>& f);

    // Room for every label below, inactive ones too (the copy of a template with many labels).
    void PrepareStorage() override;

protected:
    void Awake() override;

private:
    // Labels a wrapper keeps room for from its creation: most have one or two.
    static constexpr size_t kLabelsKept = 4;
    void AutoFind();
    void WriteLabels();

    bool autoFind = true;
    bool autoFindDone = false;
    std::string _text;
    bool textSet_ = false;
};
ENGINE_REGISTER_COMPONENT(TextWrapper, Engine::Component);
