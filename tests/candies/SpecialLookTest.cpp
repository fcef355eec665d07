// What a special candy shows: the gem of its own colour, and never the look of a
// rainbow conversion carried over from the element's previous life in the pool.
#include <gtest/gtest.h>

#include <string>

#include "candies/SpecialFixture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/Util.h"

namespace {

using testing_support::LevelSketch;

class SpecialLookTest : public testing_support::SpecialFixture {
protected:
    void SetUp() override {
        SpecialFixture::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
    }
    void TearDown() override {
        SpecialFixture::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    }

    static engine::Node* part(const CandySprite* e, const char* group) {
        return e->body ? pro::Util::getChildByName(e->body, group) : nullptr;
    }
    static engine::SpriteFrame* gem(const CandySprite* e, const char* group) {
        auto* brick = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(part(e, group), "brick"));
        return brick ? brick->getSpriteFrame() : nullptr;
    }
    static engine::SpriteFrame* frame(int colour) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            "match/images/candy/brick" + std::to_string(colour) + "_0.png");
    }

    static constexpr const char* kSheet = "match/images/img_candy.plist";
};

TEST_F(SpecialLookTest, ASpecialShowsItsOwnColourAndNotItsLastLife) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    for (const CandyType type :
         {CandyType::Horizontal, CandyType::Vertical, CandyType::Bomb, CandyType::Minibomb}) {
        SCOPED_TRACE("type " + std::to_string(toInt(type)));
        CandySprite* first = put(0, 0, CandyKind(type, CandyColor::Color3));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(part(first, "normal"), nullptr);
        ASSERT_NE(part(first, "rainbow"), nullptr);
        EXPECT_EQ(gem(first, "normal"), frame(3));
        EXPECT_EQ(gem(first, "rainbow"), frame(3));
        // A rainbow made it: the rainbow look shows instead.
        part(first, "normal")->setVisible(false);
        part(first, "rainbow")->setVisible(true);
        clearCandy(0, 0);  // back to its pool

        CandySprite* again = put(0, 0, CandyKind(type));
        ASSERT_EQ(again, first);  // the pooled element comes back
        EXPECT_TRUE(part(again, "normal")->isVisible());
        EXPECT_FALSE(part(again, "rainbow")->isVisible());
        EXPECT_EQ(gem(again, "normal"), frame(0));  // colourless: the pearl
        clearCandy(0, 0);
    }
}

}  // namespace
