/*
 * Drives one marker: SetLevel switches the number on, and Refresh passes two independent flags to
 * the animator.
 */
#include "game/ui/UISection.hpp"

#include <string>

void UISection::DeclareFields(Engine::FieldDeclarer<UISection>& f) {
    f.Field("anim", &UISection::anim)
        .Field("levelTxt", &UISection::levelTxt)
        .Field("levelCont", &UISection::levelCont);
}

void UISection::SetLevel(int64_t level) {
    if (levelCont) levelCont->SetActive(true);
    if (levelTxt) levelTxt->SetText(std::to_string(level));
}

void UISection::Refresh(bool current, bool complete) {
    // Stored even without an animator, so IsCurrent and IsComplete still answer correctly.
    current_ = current;
    complete_ = complete;
    if (anim) {
        anim->SetBool("Current", current);
        anim->SetBool("Complete", complete);
    }
}
