/*
 * Checks how a vertical list maps scroll percentages to content offsets and lays out its items.
 * The fixture puts a fresh list into the scene for each test, because timed scrolling advances
 * only when the scene is stepped. The y axis points up, so the top of the content shows at offset
 * view height minus content height, and the bottom at offset 0. Tests change the content size or
 * items first, then read back the offset, the percentage and the item boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "engine/ui/ListView.h"

namespace {

using engine::ListView;
using engine::Node;
using engine::Size;

// The chapter list's shape: a 450 x 720 view onto 2000 points of content, so
// 1280 points of travel.
class ListViewTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        list = ListView::create(Size(450, 720));
        list->setInnerContainerSize(Size(450, 2000));
        scene->addChild(list);
    }
    ListView* list = nullptr;
};

TEST_F(ListViewTest, JumpToPercentShowsTopMiddleAndBottom) {
    struct Case {
        float percent;
        float offsetY;
    };
    // The offset is -1280 * (1 - percent / 100), so 25 gives -1280 * 0.75 = -960. The values -10
    // and 140 must behave like 0 and 100 rather than scroll past an edge.
    const Case cases[] = {{0, -1280}, {50, -640}, {100, 0}, {25, -960}, {-10, -1280}, {140, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        list->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(list->getContentOffset().y, c.offsetY);
        EXPECT_FLOAT_EQ(list->getContentOffset().x, 0.0f);
        EXPECT_NEAR(list->getScrolledPercentVertical(), std::clamp(c.percent, 0.0f, 100.0f), 1e-3f);
    }
}

TEST_F(ListViewTest, StartsAtTheTopAndContentShorterThanTheViewCannotScroll) {
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0.0f);
    EXPECT_EQ(list->getInnerContainer(), list->getContainer());
    EXPECT_EQ(list->getDirection(), engine::ScrollDirection::Vertical);

    // Content of 300 in a view of 720 leaves no travel. The offset is then 720 - 300 = 420
    // whatever percentage is asked for, and the reported percentage stays 0 instead of dividing by
    // a travel that does not exist.
    list->setInnerContainerSize(Size(450, 300));
    list->jumpToPercentVertical(100);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 420.0f) << "the content's top edge at the view's top";
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0.0f);
}

TEST_F(ListViewTest, ScrollToPercentTakesItsTimeAndAttenuatedSlowsTowardsTheEnd) {
    list->scrollToPercentVertical(100, 0.5f, false);
    // A step lasts 1/60 s, so 15 steps are half of the 0.5 s scroll.
    step(15);
    const float linearHalfway = list->getScrolledPercentVertical();
    step(15);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100.0f);
    EXPECT_NEAR(linearHalfway, 50.0f, 0.5f);

    list->jumpToPercentVertical(0);
    list->scrollToPercentVertical(100, 0.5f, true);
    step(15);
    // The slowing scroll must be well ahead of the even one at half time, as it covers more of the
    // way early and still ends exactly at 100.
    EXPECT_GT(list->getScrolledPercentVertical(), linearHalfway + 10.0f);
    step(15);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100.0f);

    list->scrollToPercentVertical(0, 0.0f, true);  // no time: a jump
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0.0f);
}

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMarginAndGrowTheContent) {
    list->setInnerContainerSize(Size(450, 100));
    Node* a = Node::create();
    a->setContentSize(Size(400, 300));
    Node* b = Node::create();
    b->setContentSize(Size(200, 250));
    b->setAnchorPoint({0.5f, 0.5f});  // where the anchor sits must not matter
    Node* c = Node::create();
    c->setContentSize(Size(100, 100));
    c->setScale(2.0f);  // 200 high once scaled
    list->setItemsMargin(10);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    // The two items need 300 + 10 + 250 = 560 points, less than the 720 of the view, so the
    // content is held at the view's height.
    EXPECT_EQ(list->getInnerContainerSize(), Size(450, 720)) << "never lower than the view";
    list->pushBackCustomItem(c);

    // 300 + 10 + 250 + 10 + 200 = 770 points of items.
    ASSERT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(list->getInnerContainerSize(), Size(450, 770));
    // Positions count down from the content's top at 770: a starts at 770 - 300 = 470, b at 470 -
    // 10 - 250 = 210 and c at 210 - 10 - 200 = 0.
    EXPECT_EQ(a->getBoundingBox(), engine::Rect(0, 470, 400, 300));
    EXPECT_EQ(b->getBoundingBox(), engine::Rect(0, 210, 200, 250));
    EXPECT_EQ(c->getBoundingBox(), engine::Rect(0, 0, 200, 200));
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0.0f) << "still showing the top";

    list->removeItem(0);
    EXPECT_EQ(list->getItem(0), b);
    // The remaining items take 250 + 10 + 200 = 460 points, so the content falls back to 720 high
    // and b moves up to its top edge.
    EXPECT_EQ(b->getBoundingBox().getMaxY(), 720.0f);
    EXPECT_EQ(a->getParent(), nullptr);
    list->removeAllItems();
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0);
}

}  // namespace
