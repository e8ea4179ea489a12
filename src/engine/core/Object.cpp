/*
 * Numbers objects upward from 1 and empties each one's shared life token on destruction.
 */
#include "engine/core/Object.hpp"

namespace Engine {

namespace {
uint64_t gNextInstanceId = 1;
}

Object::Object() : instanceId_(gNextInstanceId++), life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}

}  // namespace Engine
