/*
 * Turns the runner's postures into animator parameters. Run, Jump and SitOnVehicule each write all
 * three posture bools, so that one alone is true; StopRun, Die and Victory only clear two of them.
 * Writes are skipped while anim is unset.
 */
#include "game/runner/PlayerAnim.hpp"

void PlayerAnim::DeclareFields(Engine::FieldDeclarer<PlayerAnim>& f) {
    f.Field("anim", &PlayerAnim::anim);
}

void PlayerAnim::SetBool(const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}

void PlayerAnim::SetTrigger(const char* name) {
    if (anim) anim->SetTrigger(name);
}

void PlayerAnim::Run() {
    SetBool("Jump", false);
    SetBool("Run", true);
    SetBool("Sit", false);
}

void PlayerAnim::Jump() {
    SetBool("Jump", true);
    SetBool("Run", false);
    SetBool("Sit", false);
}

void PlayerAnim::SitOnVehicule() {
    SetBool("Jump", false);
    SetBool("Run", false);
    SetBool("Sit", true);
}

// Jump keeps its value here, so a stop in the air does not end that posture.
void PlayerAnim::StopRun() {
    SetBool("Run", false);
    SetBool("Sit", false);
}

void PlayerAnim::Die() {
    SetTrigger("Die");
    SetBool("Run", false);
    SetBool("Jump", false);
}

void PlayerAnim::Victory(bool jump) {
    if (jump) SetTrigger("Win");
    SetBool("Run", false);
    SetBool("Jump", false);
}

void PlayerAnim::CanCatch(bool active) {
    SetBool("CanCatch", active);
}
