// Documents are read once and every later tree is built from the kept form: the
// later trees must come out exactly like the first, faults must still be reported
// once, and clearing the cache must pick up what changed on disk, including a
// document that was missing before.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/LayoutTempRoot.h"
#include "engine/Node.h"
#include "engine/TempDir.h"
#include "engine/Timeline.h"

namespace {

using engine::LayoutLoader;
using engine::Node;

// Compares trees as text, so that two trees built separately can be checked for equality and a
// difference shows up readably in the failure message.
class LayoutCacheTest : public enginetest::LayoutTempRootFixture {
protected:
    // Every property the documents below set, node by node, depth first.
    static std::string describe(const Node* n) {
        std::ostringstream out;
        out << n->getName() << " tag " << n->getTag() << " at " << n->getPosition().x << ","
            << n->getPosition().y << " scale " << n->getScaleX() << "," << n->getScaleY() << " rot "
            << n->getRotation() << " z " << n->getLocalZOrder() << " vis " << n->isVisible() << " op "
            << int(n->getOpacity()) << " size " << n->getContentSize().width << "x"
            << n->getContentSize().height << " {";
        // Children are written inside the braces of their parent, so a node that ends up under the
        // wrong parent changes the text as well.
        for (const Node* c : n->getChildren()) out << describe(c) << ";";
        out << "}";
        return out.str();
    }
};

// Holds two faults on purpose, the unknown property "mystery" and a rotation that is not a number.
// The properties around them are valid and must still be applied.
constexpr const char* kPanel = R"({"version": 1, "name": "panel", "tag": 3, "size": [200, 100],
  "nodes": [
    {"type": "Node", "name": "a", "position": [10, 20], "scale": [2, 0.5], "rotation": 45, "z": 2,
     "opacity": 128, "mystery": 1,
     "children": [
       {"type": "Node", "name": "a1", "visible": false, "tag": 9},
       {"type": "Node", "name": "a2", "position": [1, 2], "rotation": "sideways"}
     ]},
    {"type": "Node", "name": "b", "scale": 3, "size": [4, 5]}
  ],
  "timeline": {"duration": 30, "animations": [{"name": "in", "start": 0, "end": 30}],
               "tracks": [{"node": "a", "property": "opacity",
                           "keyframes": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}]}]}
})";

TEST_F(LayoutCacheTest, LaterTreesComeOutLikeTheFirstAndFaultsAreReportedOnce) {
    enginetest::writeFile(dir.file("panel.csb"), kPanel);
    engine::Timeline* timeline = nullptr;
    Node* first = LayoutLoader::createNodeWithTimeline("panel.csb", &timeline);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(timeline, nullptr);
    const std::string expected = describe(first);
    // "a1" sets only its visibility and tag, so the rest of this text shows the defaults. "a" has
    // no tag and reads as -1. Its opacity is the document's 128, not the 0 of the track's first
    // keyframe, since the timeline has not been run.
    EXPECT_NE(expected.find("a1 tag 9 at 0,0 scale 1,1 rot 0 z 0 vis 0"), std::string::npos) << expected;
    EXPECT_NE(expected.find("a tag -1 at 10,20 scale 2,0.5 rot 45 z 2 vis 1 op 128"), std::string::npos)
        << expected;
    // Copied, because the log goes on collecting and is compared with this list after the later
    // trees. The order matters: the fault inside the child comes before the one of its parent.
    const std::vector<std::string> faults = logged;
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("panel.csb: /nodes/0/children/1/rotation: expected a number"), std::string::npos)
        << faults[0];
    EXPECT_NE(faults[1].find("panel.csb: /nodes/0/mystery: unknown property"), std::string::npos)
        << faults[1];

    for (int i = 0; i < 3; ++i) {
        // Reset so that a timeline left over from the previous call cannot pass for a new one.
        timeline = nullptr;
        Node* again = LayoutLoader::createNodeWithTimeline("panel.csb", &timeline);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, first);
        EXPECT_EQ(describe(again), expected) << "tree " << i + 2;
        ASSERT_NE(timeline, nullptr);
        EXPECT_TRUE(timeline->hasAnimation("in"));
    }
    EXPECT_EQ(logged, faults) << "nothing reported again";
    // validate returns the full list of faults although the document is already kept and nothing
    // more is logged.
    EXPECT_EQ(LayoutLoader::validate("panel.csb"), faults) << "validation still knows every fault";
}

// Validation reads the document before any tree is built. The tree built afterwards is compared
// with one built after a clear, so anything that validating had dropped from the kept form would
// show up as a difference.
TEST_F(LayoutCacheTest, ValidatingFirstLeavesLaterTreesComplete) {
    enginetest::writeFile(dir.file("panel.csb"), kPanel);
    EXPECT_EQ(LayoutLoader::validate("panel.csb").size(), 2u);
    Node* built = LayoutLoader::createNode("panel.csb");
    ASSERT_NE(built, nullptr);
    LayoutLoader::clearCache();
    Node* fresh = LayoutLoader::createNode("panel.csb");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(describe(built), describe(fresh));
}

TEST_F(LayoutCacheTest, ClearingPicksUpChangedAndNewlyAddedDocuments) {
    // The failed lookup comes first on purpose, so that the clear below has to undo a remembered
    // miss and not only a remembered document.
    EXPECT_EQ(LayoutLoader::createNode("late.csb"), nullptr);
    enginetest::writeFile(dir.file("late.csb"),
                          R"({"version": 1, "nodes": [{"type": "Node", "name": "one"}]})");
    enginetest::writeFile(dir.file("kept.csb"),
                          R"({"version": 1, "nodes": [{"type": "Node", "name": "one"}]})");
    ASSERT_NE(LayoutLoader::createNode("kept.csb"), nullptr);
    enginetest::writeFile(dir.file("kept.csb"),
                          R"({"version": 1, "nodes": [{"type": "Node", "name": "two"}]})");
    // The file already says "two" at this point; "one" proves that the answer comes from the kept
    // form.
    EXPECT_EQ(LayoutLoader::createNode("kept.csb")->getChildren().front()->getName(), "one");

    LayoutLoader::clearCache();
    Node* late = LayoutLoader::createNode("late.csb");
    ASSERT_NE(late, nullptr) << "a document missing before the clear is found after it";
    EXPECT_EQ(late->getChildren().front()->getName(), "one");
    EXPECT_EQ(LayoutLoader::createNode("kept.csb")->getChildren().front()->getName(), "two");
}

}  // namespace
