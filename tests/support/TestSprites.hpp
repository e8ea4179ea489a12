// A small sprite atlas for the engine's UI tests and benchmarks, drawn in code and registered as
// "test" on first use: "white" (opaque), "rounded_box" (a rounded panel with 48-pixel borders for
// nine-slicing), a gold "coin" disc, and "star", "heart" and "lock" shapes in one texture.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Texture.hpp"
#include "engine/ui/Sprite.hpp"

class TestSprites {
public:
    static constexpr int kCellSize = 128;

    static const std::shared_ptr<Engine::SpriteAtlas>& Atlas() {
        static const std::shared_ptr<Engine::SpriteAtlas> atlas = [] {
            auto built = Build();
            Engine::SpriteAtlas::Register(built);
            return built;
        }();
        return atlas;
    }
    static Engine::Sprite* Get(std::string_view name) { return Atlas()->Find(name); }

private:
    // Inside when the distance (in cell units, -1 to 1 across the cell) is negative.
    using Shape = std::function<float(glm::vec2)>;
    struct Cell {
        const char* name;
        Engine::Color color;
        Shape shape;
        glm::vec4 border{0.0f};
    };

    static float RoundedBox(glm::vec2 p, glm::vec2 half, float radius) {
        glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    }

    static std::shared_ptr<Engine::SpriteAtlas> Build() {
        const Cell cells[] = {
            {"white", Engine::Color::White(), [](glm::vec2) { return -1.0f; }},
            {"rounded_box", Engine::Color::White(),
             [](glm::vec2 p) {
                 return RoundedBox(p, {0.97f, 0.97f}, 0.6f);
             },
             glm::vec4(48.0f)},
            {"coin", Engine::Color(1.0f, 0.8f, 0.18f, 1.0f),
             [](glm::vec2 p) { return glm::length(p) - 0.86f; }},
            {"star", Engine::Color(1.0f, 0.9f, 0.3f, 1.0f),
             [](glm::vec2 p) {
                 return RoundedBox(p, {0.6f, 0.6f}, 0.1f);
             }},
            {"heart", Engine::Color(0.93f, 0.22f, 0.27f, 1.0f),
             [](glm::vec2 p) { return glm::length(p) - 0.7f; }},
            {"lock", Engine::Color(0.72f, 0.76f, 0.82f, 1.0f),
             [](glm::vec2 p) {
                 return RoundedBox(p, {0.7f, 0.5f}, 0.05f);
             }},
        };
        constexpr int kCells = static_cast<int>(std::size(cells));
        auto texture = Engine::Texture::Create(kCells * kCellSize, kCellSize, "test_sprites");
        texture->wrapMode = Engine::TextureWrapMode::Clamp;
        texture->mipmaps = false;
        texture->Fill(Engine::Color::Clear());
        auto atlas = std::make_shared<Engine::SpriteAtlas>("test", texture);
        for (int i = 0; i < kCells; ++i) {
            const Cell& cell = cells[i];
            for (int y = 0; y < kCellSize; ++y) {
                for (int x = 0; x < kCellSize; ++x) {
                    glm::vec2 p((x + 0.5f) / (kCellSize * 0.5f) - 1.0f,
                                (y + 0.5f) / (kCellSize * 0.5f) - 1.0f);
                    float coverage = std::clamp(0.5f - cell.shape(p) * kCellSize * 0.5f, 0.0f, 1.0f);
                    Engine::Color c = cell.color;
                    c.a *= coverage;
                    texture->SetPixel(i * kCellSize + x, y, c);
                }
            }
            // One pixel off the cell's edge so filtering never reads a neighbour.
            atlas->Add(cell.name,
                       {static_cast<float>(i * kCellSize + 1), 1.0f, kCellSize - 2.0f, kCellSize - 2.0f},
                       cell.border);
        }
        return atlas;
    }
};
