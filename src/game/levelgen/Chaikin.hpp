// Chaikin's corner-cutting smoothing of polylines, open or closed, with its settings record.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/Reflection.hpp"

class Chaikin {
public:
    // Each pass about doubles the points: a designer's count of passes stops here.
    static constexpr int kMaxIterations = 12;
    struct Def {
        // Where each segment is cut, as a fraction of its length from each end; values above
        // 0.5 are mirrored (0.75 cuts as 0.25).
        float ratio = 0.1f;
        // Smoothing passes; zero or less leaves the input as it is, and passes beyond
        // kMaxIterations are not run.
        int iterations = 5;

        static void DeclareFields(Engine::FieldDeclarer<Def>& f) {
            f.Field("ratio", &Def::ratio).Field("iterations", &Def::iterations);
        }
    };

    // The smoothed open curve: its end points stay and each pass turns n points into 2(n - 1).
    // A single point comes back as it is.
    static std::vector<glm::vec3> Open(const std::vector<glm::vec3>& input, const Def& def);
    // The smoothed closed curve: each pass ends on a copy of its first point.
    static std::vector<glm::vec3> Closed(const std::vector<glm::vec3>& input, const Def& def);

private:
    static std::vector<glm::vec3> chaikin(const std::vector<glm::vec3>& shape, float ratio, int iterations,
                                          bool close);
    // The two cut points of segment a-b, at ratio from a and from b.
    static std::vector<glm::vec3> chaikin_cut(const glm::vec3& a, const glm::vec3& b, float ratio);
};
ENGINE_REGISTER_RECORD(Chaikin::Def);
