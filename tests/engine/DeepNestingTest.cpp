// Files nested far deeper than any we ship: each reader refuses them or builds
// what it can, with a message, and never runs the stack out. A million levels of
// JSON (2 MB) took the whole stack of the recursive parse, under the sanitizers
// too, and a layout document whose nodes nest thirty thousand deep crashed as
// well; nodes now stop at 64 levels (the shipped documents reach 4).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/LayoutTempRoot.h"
#include "engine/NestedText.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"

namespace {

using engine::LayoutLoader;
using engine::Node;
using enginetest::nestedText;
using ::testing::HasSubstr;

constexpr size_t kDeepJson = 1000000;

// A layout document whose first node has `depth` levels of single children.
std::string nodesNested(size_t depth) {
    return R"({"version": 1, "nodes": [)" +
           nestedText(depth, R"({"type": "Node", "name": "n", "children": [)", "", "]}") + "]}";
}

int depthBelow(const Node* node) {
    int deepest = 0;
    for (const Node* child : node->getChildren()) deepest = std::max(deepest, 1 + depthBelow(child));
    return deepest;
}

using DeepNestingTest = enginetest::LayoutTempRootFixture;

TEST_F(DeepNestingTest, JsonNestedAMillionDeepIsRefusedByEveryReader) {
    const std::vector<std::string> texts = {
        nestedText(kDeepJson, "[", "", "]"), nestedText(kDeepJson, R"({"a":)", "0", "}"),
        nestedText(kDeepJson, "[", "", ""),  // never closed
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 12) + "... ending " + text.substr(text.size() - 4));

        std::string error;
        EXPECT_FALSE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithData(text, "deep.plist", &error));
        EXPECT_FALSE(error.empty());

        engine::ParticleDescription particles;
        error.clear();
        EXPECT_FALSE(engine::ParticleSystem::parseDescription(text, "deep.json", &particles, &error));
        EXPECT_FALSE(error.empty());

        enginetest::writeFile(dir.file("deep.csb"), text);
        LayoutLoader::clearCache();
        logged.clear();
        EXPECT_EQ(LayoutLoader::createNode("deep.csb"), nullptr);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_THAT(logged[0], HasSubstr("deep.csb: "));
    }
}

TEST_F(DeepNestingTest, LayoutNodesNestedTooDeeplyAreCutAtTheLimitWithOneReport) {
    for (size_t depth : {64, 65, 30000}) {
        SCOPED_TRACE(depth);
        enginetest::writeFile(dir.file("deep.csb"), nodesNested(depth));
        LayoutLoader::clearCache();
        logged.clear();
        const std::vector<std::string> faults = LayoutLoader::validate("deep.csb");
        Node* root = LayoutLoader::createNode("deep.csb");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(depthBelow(root), 64);
        if (depth == 64) {
            EXPECT_TRUE(faults.empty());
            EXPECT_TRUE(logged.empty());
        } else {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_THAT(faults[0], HasSubstr("nodes nest deeper than 64; skipped"));
            EXPECT_THAT(faults[0], HasSubstr("deep.csb: /nodes/0/children/0/children/0/"));
            EXPECT_EQ(logged, faults);
        }
    }
}

}  // namespace
