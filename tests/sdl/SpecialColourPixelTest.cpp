// What the player sees of a special candy's colour: the striped candies, the bomb
// and the small bomb of each colour, drawn through the real renderers from the
// game's sheet and layout documents, show the hue of the plain candy of that
// colour (and so its gem's shape, for players who cannot tell the hues apart);
// a colourless special, as the board makes them, shows a pale pearl of no colour.
// Runs on the GL ES 2 renderer and on the software fallback.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/SpriteFrameCache.h"
#include "level/CandyKind.h"

namespace {

using sdl_testing::Rgb;

constexpr const char* kSheet = "match/images/img_candy.plist";

// Hue in degrees, saturation 0..1.
struct Hue {
    float degrees = 0.0f, saturation = 0.0f;
};

Hue hueOf(double r, double g, double b) {
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hue h;
    if (mx <= 0.0) return h;
    h.saturation = static_cast<float>((mx - mn) / mx);
    if (mx - mn < 1e-6) return h;
    double d = 0.0;
    if (mx == r)
        d = std::fmod((g - b) / (mx - mn) + 6.0, 6.0);
    else if (mx == g)
        d = (b - r) / (mx - mn) + 2.0;
    else
        d = (r - g) / (mx - mn) + 4.0;
    h.degrees = static_cast<float>(d * 60.0);
    return h;
}

float hueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

class SpecialColourPixelTest : public sdl_testing::OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
        scene->addChild(engine::LayerColor::create(engine::Color4B(30, 40, 70, 255)), -100);
    }
    void TearDown() override {
        // Back to their pools, which then let them go.
        for (CandySprite* e : placed) {
            e->removeFromParent();
            SpawnManager::getInstance()->returnCandySprite(e);
        }
        placed.clear();
        SpawnManager::getInstance()->clear();
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
        OffscreenFixture::TearDown();
    }

    // Puts an element of `kind` at `at`, drawn at twice its board size.
    void place(const CandyKind& kind, engine::Vec2 at) {
        CandySprite* e = SpawnManager::getInstance()->spawnCandySprite(kind, nullptr);
        ASSERT_NE(e, nullptr);
        e->setPosition(at);
        e->setScale(2.0f);
        scene->addChild(e);
        placed.push_back(e);
    }

    // The hue of the coloured pixels of the 100-point square around `at`: the
    // mean colour of those whose saturation is above a third (the white bands, the
    // gloss and the background stay out), with the share of such pixels.
    Hue hueAround(engine::Vec2 at, float* colouredShare) const {
        double r = 0, g = 0, b = 0;
        int coloured = 0, all = 0;
        for (float y = at.y - 50; y < at.y + 50; y += 2.0f)
            for (float x = at.x - 50; x < at.x + 50; x += 2.0f) {
                const Rgb p = pixel(x, y);
                ++all;
                if (hueOf(p.r, p.g, p.b).saturation < 0.33f) continue;
                if (std::abs(p.r - 30) + std::abs(p.g - 40) + std::abs(p.b - 70) < 12)
                    continue;  // background
                r += p.r;
                g += p.g;
                b += p.b;
                ++coloured;
            }
        *colouredShare = all ? float(coloured) / float(all) : 0.0f;
        return coloured ? hueOf(r / coloured, g / coloured, b / coloured) : Hue{};
    }

    std::vector<CandySprite*> placed;  // each holds its pool's reference until TearDown
};

TEST_P(SpecialColourPixelTest, EachSpecialShowsTheHueOfItsColour) {
    const CandyType specials[] = {CandyType::Horizontal, CandyType::Vertical, CandyType::Bomb,
                                  CandyType::Minibomb};
    // Row 0 the plain candies of the seven colours, then one row per special.
    for (int c = 1; c <= 7; ++c) {
        const float x = 100.0f + 160.0f * float(c - 1);
        place(CandyKind(CandyType::Color, static_cast<CandyColor>(c)), {x, 620.0f});
        for (int s = 0; s < 4; ++s)
            place(CandyKind(specials[s], static_cast<CandyColor>(c)), {x, 500.0f - 120.0f * s});
    }
    frame(40);  // past the specials' "spawn" growth
    for (int c = 1; c <= 7; ++c) {
        const float x = 100.0f + 160.0f * float(c - 1);
        float share = 0.0f;
        const Hue plain = hueAround({x, 620.0f}, &share);
        ASSERT_GT(share, 0.2f) << "the plain candy of colour " << c << " is drawn";
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE("colour " + std::to_string(c) + ", type " + std::to_string(toInt(specials[s])));
            const Hue special = hueAround({x, 500.0f - 120.0f * s}, &share);
            EXPECT_GT(share, 0.15f) << "the special shows its colour over much of its face";
            EXPECT_LT(hueDistance(special.degrees, plain.degrees), 12.0f)
                << "hue " << special.degrees << ", its plain candy's " << plain.degrees;
        }
    }
}

TEST_P(SpecialColourPixelTest, AColourlessSpecialShowsNoColour) {
    const CandyType specials[] = {CandyType::Horizontal, CandyType::Vertical, CandyType::Bomb,
                                  CandyType::Minibomb};
    for (int s = 0; s < 4; ++s) place(CandyKind(specials[s]), {200.0f + 250.0f * s, 360.0f});
    frame(40);  // past the specials' "spawn" growth
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE("type " + std::to_string(toInt(specials[s])));
        float share = 1.0f;
        (void)hueAround({200.0f + 250.0f * s, 360.0f}, &share);
        EXPECT_LT(share, 0.05f) << "a pearl, not a gem of some colour";
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, SpecialColourPixelTest,
                         ::testing::Values(sdl_testing::Backend::Gles, sdl_testing::Backend::Software),
                         sdl_testing::backendName);

}  // namespace
