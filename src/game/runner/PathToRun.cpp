#include "game/runner/PathToRun.hpp"

void PathToRun::UpdatePath() {}

void PathToRun::Setup(CoreDef*) { UpdatePath(); }

void PathToRun::DeclareFields(Engine::FieldDeclarer<PathToRun>& f) { f.Field("pathToEnd", &PathToRun::pathToEnd); }
