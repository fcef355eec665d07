// Files nested far deeper, or listing far more, than any we ship: each reader
// refuses them or builds what it can, with a message, and never runs the stack
// out nor takes the time of a hang. A million levels of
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
#include "engine/Timeline.h"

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

int nodesBelow(const Node* node) {
    int count = 0;
    for (const Node* child : node->getChildren()) count += 1 + nodesBelow(child);
    return count;
}

// `count` nodes as a JSON list, their z cycling through 0..6 (each added in z
// order among its siblings).
std::string nodeList(int count) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"type": "Node", "z": )" + std::to_string(i % 7) + "}";
    return list;
}

int depthBelow(const Node* node) {
    int deepest = 0;
    for (const Node* child : node->getChildren()) deepest = std::max(deepest, 1 + depthBelow(child));
    return deepest;
}

using OversizedFilesTest = enginetest::LayoutTempRootFixture;

TEST_F(OversizedFilesTest, JsonNestedAMillionDeepIsRefusedByEveryReader) {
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

TEST_F(OversizedFilesTest, LayoutNodesNestedTooDeeplyAreCutAtTheLimitWithOneReport) {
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

// 800 KB of sibling nodes in z order (100,000) held the layout fuzzer 25 s
// (each one moved the siblings after it), which it takes for a hang; a tree now
// stops at 10,000 nodes, embedded documents included.
TEST_F(OversizedFilesTest, ALayoutTreeStopsAtTenThousandNodesWithOneReport) {
    struct Case {
        const char* what;
        std::string inner;  // "inner.csb", embedded by the document when not empty
        std::string document;
        const char* firstLeftOut;  // JSON path of the node the report names; null: none
    };
    const std::string children = R"({"version": 1, "nodes": [{"type": "Node", "children": [)";
    const std::string embedThrice =
        R"({"version": 1, "nodes": [{"type": "ProjectNode", "file": "inner.csb"},
            {"type": "ProjectNode", "file": "inner.csb"}, {"type": "ProjectNode", "file": "inner.csb"}]})";
    const std::vector<Case> cases = {
        {"10,000 in a list", "", R"({"version": 1, "nodes": [)" + nodeList(10000) + "]}", nullptr},
        {"one more", "", R"({"version": 1, "nodes": [)" + nodeList(10001) + "]}", "/nodes/10000"},
        {"100,000 children of one node", "", children + nodeList(100000) + "]}]}", "/nodes/0/children/9999"},
        {"three embeddings of 4,000", R"({"version": 1, "nodes": [)" + nodeList(4000) + "]}", embedThrice,
         "/nodes/1997"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.inner.empty()) enginetest::writeFile(dir.file("inner.csb"), c.inner);
        enginetest::writeFile(dir.file("big.csb"), c.document);
        LayoutLoader::clearCache();
        logged.clear();
        Node* root = LayoutLoader::createNode("big.csb");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(nodesBelow(root), 10000);
        if (!c.firstLeftOut) {
            EXPECT_TRUE(logged.empty()) << logged.front();
        } else {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_THAT(logged[0],
                        HasSubstr(std::string(c.firstLeftOut) +
                                  ": more than 10000 nodes in one tree; this one and the rest are left out"));
        }
    }
}

// Every animation's name is checked against those before it and every track's
// node looked for among its siblings: 25,000 animations held the layout fuzzer
// 18 s. A timeline keeps the first 1,000 of each.
TEST_F(OversizedFilesTest, ATimelineKeepsAThousandAnimationsAndAThousandTracks) {
    auto document = [](int count) {
        std::string animations;
        std::string tracks;
        for (int i = 0; i < count; ++i) {
            animations += std::string(i ? "," : "") + R"({"name": "a)" + std::to_string(i) +
                          R"(", "start": 0, "end": 9})";
            tracks +=
                std::string(i ? "," : "") +
                R"({"node": "n", "property": "opacity", "keyframes": [{"frame": 0, "value": 0}, {"frame": 9, "value": 255}]})";
        }
        return R"({"version": 1, "nodes": [{"type": "Node", "name": "n"}], "timeline": {"duration": 9, "animations": [)" +
               animations + R"(], "tracks": [)" + tracks + "]}}";
    };
    for (int count : {1000, 1001, 5000}) {
        SCOPED_TRACE(count);
        enginetest::writeFile(dir.file("long.csb"), document(count));
        LayoutLoader::clearCache();
        logged.clear();
        engine::Timeline* timeline = nullptr;
        ASSERT_NE(LayoutLoader::createNodeWithTimeline("long.csb", &timeline), nullptr);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getAnimationInfos().size(), 1000u);
        EXPECT_EQ(timeline->getTracks().size(), 1000u);
        EXPECT_TRUE(timeline->hasAnimation("a999"));
        EXPECT_FALSE(timeline->hasAnimation("a1000"));
        if (count == 1000) {
            EXPECT_TRUE(logged.empty()) << logged.front();
        } else {
            EXPECT_EQ(logged,
                      (std::vector<std::string>{
                          "long.csb: /timeline/animations/1000: more than 1000 animations; this one and the "
                          "rest are left out",
                          "long.csb: /timeline/tracks/1000: more than 1000 tracks; this one and the rest are "
                          "left out"}));
        }
    }
}

}  // namespace
