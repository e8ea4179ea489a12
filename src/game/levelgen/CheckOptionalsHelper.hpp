// Designer tool: previews the optional elements below its object.
#pragma once

#include "engine/data/Reflection.hpp"

class CheckOptionalsHelper : public Engine::Component {
public:
    // One draw of every optional element below, with an arbitrarily seeded generator.
    void RandomOptionals();
    // Shows every alternative of every optional element below, inactive ones included.
    void ShowAll();

    static void DeclareFields(Engine::FieldDeclarer<CheckOptionalsHelper>& f) {
        f.Operation("RandomOptionals", &CheckOptionalsHelper::RandomOptionals)
            .Operation("ShowAll", &CheckOptionalsHelper::ShowAll);
    }
};
ENGINE_REGISTER_COMPONENT(CheckOptionalsHelper, Engine::Component);
