// Particle systems: emission over time and in bursts from a cone or a sphere, each particle with a
// lifetime, a start speed, size and colour, pulled by gravity; simulated in the per-frame call on
// scaled time, in world or local space, and drawn as camera-facing quads. A seed fixes the draws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/EnabledList.hpp"
#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Material.hpp"

namespace Engine {

enum class ParticleSystemSimulationSpace { Local, World };
ENGINE_ENUM(ParticleSystemSimulationSpace, Local, World);
enum class ParticleSystemShapeType { Cone, Sphere };
ENGINE_ENUM(ParticleSystemShapeType, Cone, Sphere);

// A value drawn uniformly between two constants (equal for a constant); in JSON 5 or [2, 8].
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}  // NOLINT(google-explicit-constructor)
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    friend bool operator==(const ParticleRange&, const ParticleRange&) = default;
};

template <>
struct ValueCodec<ParticleRange> {
    static void Read(ParticleRange& value, const Json& json, ReadContext& context);
    static Json Write(const ParticleRange& value, WriteContext& context);
    static void Copy(ParticleRange& destination, const ParticleRange& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "number or [min, max]"; }
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
    int cycleCount = 1;  // 0 repeats for the whole cycle
    float repeatInterval = 0.01f;

    static void DeclareFields(FieldDeclarer<ParticleBurst>& f) {
        f.Field("time", &ParticleBurst::time)
            .Field("count", &ParticleBurst::count)
            .Field("cycleCount", &ParticleBurst::cycleCount)
            .Field("repeatInterval", &ParticleBurst::repeatInterval);
    }
};

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float size = 1.0f;
    Color color = Color::White();
};

class ParticleSystem final : public Component {
public:
    // A copy reserves its particles at once, not when first switched on.
    void PrepareStorage() override { ReserveStorage(); }

    // What data may ask as a cap: each system reserves its cap, so it bounds the memory of one.
    static constexpr int kMaxParticlesCap = 10000;

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        // Play from the first frame after the object becomes active.
        bool playOnAwake = true;
        ParticleRange startLifetime{5.0f};
        ParticleRange startSpeed{5.0f};
        ParticleRange startSize{1.0f};
        Color startColor = Color::White();
        float gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        // Fade the alpha to zero over each particle's life.
        bool fadeOut = false;

        static void DeclareFields(FieldDeclarer<MainModule>& f) {
            f.Field("duration", &MainModule::duration)
                .Field("loop", &MainModule::loop)
                .Field("playOnAwake", &MainModule::playOnAwake)
                .Field("startLifetime", &MainModule::startLifetime)
                .Field("startSpeed", &MainModule::startSpeed)
                .Field("startSize", &MainModule::startSize)
                .Field("startColor", &MainModule::startColor)
                .Field("gravityModifier", &MainModule::gravityModifier)
                .Field("simulationSpace", &MainModule::simulationSpace)
                .Field("maxParticles", &MainModule::maxParticles, {0, kMaxParticlesCap})
                .Field("fadeOut", &MainModule::fadeOut);
        }
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<ParticleBurst> bursts;

        static void DeclareFields(FieldDeclarer<EmissionModule>& f) {
            f.Field("enabled", &EmissionModule::enabled)
                .Field("rateOverTime", &EmissionModule::rateOverTime)
                .Field("bursts", &EmissionModule::bursts);
        }
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25.0f;  // cone half-angle in degrees, around the local +z axis
        float radius = 1.0f;  // the cone's base disc, or the sphere

        static void DeclareFields(FieldDeclarer<ShapeModule>& f) {
            f.Field("enabled", &ShapeModule::enabled)
                .Field("shapeType", &ShapeModule::shapeType)
                .Field("angle", &ShapeModule::angle)
                .Field("radius", &ShapeModule::radius);
        }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    // Seeds the draws when useAutoRandomSeed is off; otherwise each system takes the next seed of
    // a process-wide sequence, which is the same from run to run.
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;
    // Drawn with this material ("Particles/Alpha" with a soft disc when none).
    Ref<Material> material;

    static void DeclareFields(FieldDeclarer<ParticleSystem>& f) {
        f.Field("main", &ParticleSystem::main)
            .Field("emission", &ParticleSystem::emission)
            .Field("shape", &ParticleSystem::shape)
            .Field("randomSeed", &ParticleSystem::randomSeed)
            .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
            .Field("material", &ParticleSystem::material);
    }

    // Starts (or resumes) emitting, with the child systems when asked.
    void Play(bool withChildren = true);
    // Stops emitting; the particles alive live out their lifetime.
    void Stop(bool withChildren = true);
    // Removes every particle.
    void Clear(bool withChildren = true);
    // Emits now, whether playing or not.
    void Emit(int count);
    // Advances by dt seconds as the per-frame call does.
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    float Time() const { return time_; }
    // A particle's position in world space.
    glm::vec3 WorldPosition(const Particle& particle) const;

    ~ParticleSystem() override;
    // The systems enabled in a world (on active objects), kept as they are enabled and disabled.
    static const std::vector<ParticleSystem*>& EnabledIn(const World& world) {
        return EnabledList<ParticleSystem>::Of(world);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Sizes the particle and burst storage for the most particles alive at once that the
    // settings allow, so that a playing system grows nothing.
    void ReserveStorage();
    friend EnabledSlot& EnabledSlotOf(ParticleSystem& p) { return p.enabledSlot_; }
    void Restart();
    void SpawnOne();
    float Draw(const ParticleRange& range);

    std::vector<Particle> particles_;
    SharedRandom random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool autoPlayPending_ = false;
    float time_ = 0.0f;
    float emissionCarry_ = 0.0f;
    std::vector<int> burstsDone_;
    EnabledSlot enabledSlot_;
};
ENGINE_REGISTER_COMPONENT(ParticleSystem, Component);

}  // namespace Engine
