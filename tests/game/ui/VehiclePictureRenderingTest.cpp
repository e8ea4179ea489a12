// A vehicle's picture drawn offscreen: the shipped template framed whole on a clear background,
// drawn once per vehicle; without a renderer the drawn silhouette stands in. (The program takes
// its sanitizer options from the themes' rendering test.)
#include <gtest/gtest.h>

#include "../../engine/render/Offscreen.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/ui/VehiclePicture.hpp"

namespace {

class VehiclePictureRendering : public RenderTest::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        if (HasFatalFailure()) return;
        RegisterGameTypes();
        Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
        buggy = Engine::AssetDatabase::Shared().Load<VehicleDataDef>("vehicles/data/Buggy");
        tank = Engine::AssetDatabase::Shared().Load<VehicleDataDef>("vehicles/data/Tank");
        ASSERT_NE(buggy, nullptr);
        ASSERT_NE(tank, nullptr);
    }
    // Pixels of the picture with some coverage, out of every fourth in each direction.
    static int Covered(const Engine::Sprite& sprite) {
        const Engine::Texture& t = *sprite.texture;
        int covered = 0;
        for (int y = 0; y < t.Height(); y += 4)
            for (int x = 0; x < t.Width(); x += 4) covered += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
        return covered;
    }

    VehicleDataDef* buggy = nullptr;
    VehicleDataDef* tank = nullptr;
};

TEST_F(VehiclePictureRendering, DrawsTheTemplateFramedOnAClearBackground) {
    VehiclePicture picture;
    Engine::Sprite* sprite = picture.For(buggy, world.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(picture.Rendered());
    const int cells = (VehiclePicture::kSize / 4) * (VehiclePicture::kSize / 4);
    const int covered = Covered(*sprite);
    // The vehicle fills a good part of the square, and the corners stay clear.
    EXPECT_GT(covered, cells / 8);
    EXPECT_LT(covered, cells * 9 / 10);
    // A plain texture the UI can upload, upright: the wheels are below the body.
    const Engine::Texture& t = *sprite->texture;
    EXPECT_FALSE(t.IsRenderTarget());
    EXPECT_FLOAT_EQ(t.GetPixel(0, 0).a, 0.0f);
    EXPECT_FLOAT_EQ(t.GetPixel(t.Width() - 1, t.Height() - 1).a, 0.0f);
    auto rowCovered = [&](int y) {
        int n = 0;
        for (int x = 0; x < t.Width(); ++x) n += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
        return n;
    };
    int lowest = 0;
    int highest = 0;
    for (int y = 0; y < t.Height(); ++y) {
        if (rowCovered(y) == 0) continue;
        if (lowest == 0) lowest = y;
        highest = y;
    }
    EXPECT_GT(rowCovered(lowest + (highest - lowest) / 4), rowCovered(highest - (highest - lowest) / 8))
        << "the chassis and wheels are wider than the roll bar on top";

    // Another vehicle draws again into the same texture.
    EXPECT_EQ(picture.For(tank, world.get()), sprite);
    EXPECT_NE(Covered(*sprite), covered);
}

TEST_F(VehiclePictureRendering, WithoutARendererTheSilhouetteStandsIn) {
    VehiclePicture picture;
    Engine::World headless;
    Engine::Sprite* sprite = picture.For(buggy, &headless);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(picture.Rendered());
    const Engine::Texture& t = *sprite->texture;
    EXPECT_FLOAT_EQ(t.GetPixel(t.Width() / 2, t.Height() / 3).a, 1.0f) << "the body";
    EXPECT_FLOAT_EQ(t.GetPixel(0, t.Height() - 1).a, 0.0f) << "clear around it";
}

}  // namespace
