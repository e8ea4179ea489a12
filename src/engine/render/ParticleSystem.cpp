/*
 * Simulates particles on the CPU. Update starts a pending automatic play and then calls Simulate
 * with the world's frame time; Simulate ages, moves and removes particles, and only while playing
 * goes on to emit by rate and by bursts through Emit and SpawnOne. playing_ keeps the cycle clock
 * running, while emitting_ lets that clock create particles. The random stream must be seeded
 * before a draw, which Play and SpawnOne both ensure through Restart.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
// The state is shared, so the seed a system gets depends on how many were handed out before it.
uint32_t NextAutoSeed() {
    static uint32_t next = 0x5eed0001u;
    next = next * 1664525u + 1013904223u;
    return next;
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    EnabledList<ParticleSystem>::Remove(*this);
}

void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Add(*this, GetWorld());
    ReserveStorage();
    // Decided at the first frame, so code that adds the component can still turn it off.
    autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Remove(*this);
    // With playing_ cleared, the automatic play after the next enable begins a fresh cycle.
    playing_ = false;
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Update() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        // Children are left out because each has its own playOnAwake and decides for itself in its
        // own Update.
        if (main.playOnAwake && !playing_) Play(false);
    }
    if (World* world = GetWorld()) Simulate(world->GetClock().DeltaTime());
}

void ParticleSystem::ReserveStorage() {
    // The system's own cap: bursts of a looping system, emits from code and frame-rate rounding
    // all push what is alive past the rate times the lifetime, never past the cap.
    const size_t wanted = static_cast<size_t>(std::clamp(main.maxParticles, 0, kMaxParticlesCap));
    if (particles_.capacity() < wanted) particles_.reserve(wanted);
    if (burstsDone_.capacity() < emission.bursts.size()) burstsDone_.reserve(emission.bursts.size());
}

void ParticleSystem::Restart() {
    ReserveStorage();
    // An automatic seed is taken once, and later restarts continue the same random stream. A fixed
    // seed is applied at each restart, so each play repeats the same draws.
    if (!seeded_ || !useAutoRandomSeed) random_.InitState(useAutoRandomSeed ? NextAutoSeed() : randomSeed);
    seeded_ = true;
    time_ = 0.0f;
    emissionCarry_ = 0.0f;
    burstsDone_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Play(bool withChildren) {
    // A system already playing keeps its clock, emission carry and burst counts.
    if (!playing_) {
        Restart();
        playing_ = true;
    }
    emitting_ = true;
    if (withChildren && GetSceneObject() != nullptr) {
        for (ParticleSystem* child : GetComponentsInChildren<ParticleSystem>()) {
            if (child != this) child->Play(false);
        }
    }
}

void ParticleSystem::Stop(bool withChildren) {
    // Particles stay in the list, and Simulate still ages them because it tests playing_ only
    // after that step.
    playing_ = false;
    emitting_ = false;
    if (withChildren && GetSceneObject() != nullptr) {
        for (ParticleSystem* child : GetComponentsInChildren<ParticleSystem>(true)) {
            if (child != this) child->Stop(false);
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren && GetSceneObject() != nullptr) {
        for (ParticleSystem* child : GetComponentsInChildren<ParticleSystem>(true)) {
            if (child != this) child->Clear(false);
        }
    }
}

float ParticleSystem::Draw(const ParticleRange& range) {
    // A constant takes nothing from the random stream, so turning a range into a constant shifts
    // the draws that follow it.
    if (range.min == range.max) return range.min;
    return random_.Range(range.min, range.max);
}

void ParticleSystem::SpawnOne() {
    // The cap is tested for each particle, so an Emit larger than the room left fills it and drops
    // the rest. A negative cap counts as zero.
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
    if (!seeded_) Restart();
    glm::vec3 position(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    if (shape.enabled) {
        if (shape.shapeType == ParticleSystemShapeType::Cone) {
            // A point of the base disc; the direction leans outward with the distance from the axis.
            glm::vec2 disc = random_.InsideUnitCircle();
            position = glm::vec3(disc * shape.radius, 0.0f);
            // The tangent grows without bound towards 90 degrees, hence the clamp. At 45 degrees
            // the spread is 1: a rim particle leans 45 degrees, one halfway out about 27, and one
            // on the axis goes straight.
            float spread = std::tan(Math::Clamp(shape.angle, 0.0f, 89.0f) * Math::Deg2Rad);
            direction = glm::normalize(glm::vec3(disc * spread, 1.0f));
        } else {
            glm::vec3 d;
            // Points of the cube outside the unit sphere are drawn again, which fills the ball
            // evenly. Those close to the centre are too, as they give no reliable direction to
            // normalize.
            do {
                d = glm::vec3(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f),
                              random_.Range(-1.0f, 1.0f));
            } while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-6f);
            position = d * shape.radius;
            direction = glm::normalize(d);
        }
    }
    Particle p;
    // Lifetime, speed and size are drawn in this order after the shape; reordering them changes
    // what a given seed produces.
    p.startLifetime = std::max(1e-4f, Draw(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    float speed = Draw(main.startSpeed);
    p.size = Draw(main.startSize);
    p.color = main.startColor;
    p.position = position;
    p.velocity = direction * speed;
    // World-space particles are placed once, at birth, and no longer follow the object. Local ones
    // stay untransformed here and are converted in WorldPosition.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World && GetSceneObject() != nullptr) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Age and move what is alive first, so particles born this frame start where they are born.
    glm::vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && GetSceneObject() != nullptr) {
        // Gravity is turned into the object's axes, so it still pulls down in the world when the
        // object is tilted.
        gravity = GetTransform().InverseTransformDirection(gravity);
    }
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so a particle moves with this step's gravity already
        // applied.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (!playing_) return;
    float duration = std::max(1e-3f, main.duration);
    float previous = time_;
    time_ += dt;
    if (emitting_ && emission.enabled) {
        // A system that does not loop emits only up to its duration: a step from 4.9 to 5.1 with a
        // duration of 5 counts as 0.1 seconds.
        float emitEnd = main.loop ? time_ : std::min(time_, duration);
        float emitSpan = std::max(0.0f, emitEnd - previous);
        emissionCarry_ += std::max(0.0f, emission.rateOverTime) * emitSpan;
        // The fraction waits for later steps, so the rate holds at any frame rate. At 10 per
        // second and steps of 0.25, the first 2.5 emits 2 and carries 0.5, and the next reaches 3
        // and emits 3.
        int count = static_cast<int>(emissionCarry_);
        emissionCarry_ -= static_cast<float>(count);
        Emit(count);
        // Bursts: each fires its cycles at time, time + interval, ... within the cycle.
        for (size_t i = 0; i < emission.bursts.size(); ++i) {
            const ParticleBurst& burst = emission.bursts[i];
            // Bursts can be added from code during a cycle, so the counts grow to match.
            if (burstsDone_.size() <= i) burstsDone_.resize(i + 1, 0);
            // Zero or less becomes a very high limit, leaving the duration to end the repeats.
            int cycles = burst.cycleCount > 0 ? burst.cycleCount : 1 << 20;
            float interval = std::max(burst.repeatInterval, 1e-3f);
            // One long step can fire several cycles: with time 0, interval 0.5 and three cycles, a
            // first step of 1.2 fires those at 0, 0.5 and 1.
            while (burstsDone_[i] < cycles) {
                float at = burst.time + static_cast<float>(burstsDone_[i]) * interval;
                if (at >= duration || at > emitEnd) break;
                Emit(burst.count);
                ++burstsDone_[i];
            }
        }
    }
    // Tested after emission, so bursts due just before the end still fire in the step that crosses
    // it.
    if (time_ >= duration) {
        if (main.loop) {
            // The next cycle: carry the overshoot, fire the bursts again.
            time_ = std::fmod(time_, duration);
            burstsDone_.assign(emission.bursts.size(), 0);
        } else {
            emitting_ = false;
            // A finished system counts as playing until its last particle is gone.
            if (particles_.empty()) playing_ = false;
        }
    }
}

void ValueCodec<ParticleRange>::Read(ParticleRange& value, const Json& json, ReadContext& context) {
    if (json.is_number()) {
        float f = 0.0f;
        ValueCodec<float>::Read(f, json, context);
        value = ParticleRange(f);
        return;
    }
    glm::vec2 range(value.min, value.max);
    ValueCodec<glm::vec2>::Read(range, json, context);
    value = ParticleRange(range.x, range.y);
}

Json ValueCodec<ParticleRange>::Write(const ParticleRange& value, WriteContext& context) {
    // Equal ends are written as a single number, which Read turns back into the same constant: 5
    // and 5 become 5, while 2 and 8 become a pair.
    if (value.min == value.max) return ValueCodec<float>::Write(value.min, context);
    return ValueCodec<glm::vec2>::Write(glm::vec2(value.min, value.max), context);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    // Without a scene object there is no transform to apply, so the stored position is returned as
    // it is.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World || GetSceneObject() == nullptr) {
        return particle.position;
    }
    return GetTransform().TransformPoint(particle.position);
}

}  // namespace Engine
