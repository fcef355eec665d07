// Faults in layout documents: each is reported as one line naming the file and
// the JSON path; a document that is not a layout document gives no node, every
// other fault skips only its own piece.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/LayoutTempRoot.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/TempDir.h"
#include "engine/Timeline.h"

namespace {

using engine::LayoutLoader;
using engine::Node;
using engine::Timeline;

// One row of the fault table, run by EachFaultIsReportedWithItsFileAndJsonPath. The rows are brace
// lists filled in member order, so a new field belongs at the end and needs a default value, as
// the last one has; put anywhere else it would shift the values of the rows already written.
struct FaultCase {
    const char* what;
    // The keys are the names the files get in the test's directory, and the values are their raw
    // text. A ProjectNode row adds the documents it embeds here; a file that is meant to be
    // missing is simply left out.
    std::map<std::string, std::string> files;  // "doc.csb" is the one loaded
    bool builds;                               // a node comes back
    // Compared as a whole vector, so the number and order of the lines count as well as their
    // text. A fault inside an embedded document may carry that document's name instead of doc.csb.
    std::vector<std::string> lines;            // exactly what is logged
    // Called only when a node came back, and the timeline it receives may be null. A failing
    // ASSERT in here returns from the lambda alone, so the row is still cleaned up and the later
    // rows still run.
    std::function<void(Node* root, Timeline* timeline)> check = nullptr;
};

// Wraps node JSON into a document.
std::string doc(const std::string& nodes, const std::string& timeline = "") {
    // Both arguments are pasted in as raw JSON without a check, which is what lets a row plant a
    // fault in them. An empty timeline leaves the key out altogether, while "[]" gives a timeline
    // of the wrong kind.
    return R"({"version": 1, "nodes": [)" + nodes + "]" +
           (timeline.empty() ? "" : ", \"timeline\": " + timeline) + "}";
}

// Two top-level nodes without the enclosing brackets, which doc() adds. The path "list/item" fits
// two siblings and is ambiguous, while "panel/title" fits exactly one node, so a single document
// serves both the refused and the accepted tracks.
const std::string kList =
    R"({"type": "Node", "name": "list", "children": [{"type": "Node", "name": "item"}, {"type": "Node", "name": "item"}]},
       {"type": "Node", "name": "panel", "children": [{"type": "Node", "name": "title"}]})";

// The first five rows break the document as a whole and expect no node; the rest expect a root
// with only the faulty piece dropped or replaced. Expected lines stand in the order the loader
// reports them, which need not be document order: in the row about absent nodes, the malformed
// path of track 2 is logged ahead of tracks 0 and 1. Indexes in the JSON paths count from 0.
std::vector<FaultCase> faultCases() {
    return {
        {"not JSON",
         {{"doc.csb", "{\"version\": 1,\n \"nodes\": [ }"}},
         false,
         {"doc.csb: line 2: not valid JSON (Invalid value.)"}},
        {"not an object",
         {{"doc.csb", "[1, 2]"}},
         false,
         {"doc.csb: /: expected a layout document (a JSON object)"}},
        {"no version",
         {{"doc.csb", R"({"nodes": []})"}},
         false,
         {"doc.csb: /version: missing (this game reads layout version 1)"}},
        {"another version",
         {{"doc.csb", R"({"version": 2})"}},
         false,
         {"doc.csb: /version: expected 1 (this game reads layout version 1)"}},
        {"nodes not a list",
         {{"doc.csb", R"({"version": 1, "nodes": {"type": "Node"}})"}},
         false,
         {"doc.csb: /nodes: expected an array of nodes"}},
        {"position of the wrong shape",
         {{"doc.csb", doc(R"({"type": "Node"}, {"type": "Node"}, {"type": "Node"},
                {"type": "Node", "name": "board", "children": [{"type": "Node", "name": "cell", "position": [3]}]})")}},
         true,
         {"doc.csb: /nodes/3/children/0/position: expected [x, y]"},
         [](Node* root, Timeline*) {
             // The path says /nodes/3, the fourth and last top-level node, hence back(). A
             // position with one number is refused as a whole: x does not become 3, and the cell
             // stays at the origin.
             Node* cell = root->getChildren().back()->getChildByName("cell");
             ASSERT_NE(cell, nullptr);
             EXPECT_EQ(cell->getPosition(), engine::Vec2::ZERO);
         }},
        {"unknown type keeps the node and its children",
         {{"doc.csb", doc(R"({"type": "Sprit", "name": "icon", "position": [5, 6],
                              "children": [{"type": "Node", "name": "inner"}]})")}},
         true,
         {"doc.csb: /nodes/0/type: unknown node type \"Sprit\"; built as a plain Node"},
         [](Node* root, Timeline*) {
             // The substitute node still takes the shared properties and the children from the
             // document. A misspelt type therefore costs only the special behaviour of that type,
             // not the branch below it.
             Node* icon = root->getChildByName("icon");
             ASSERT_NE(icon, nullptr);
             EXPECT_EQ(icon->getPosition(), engine::Vec2(5, 6));
             EXPECT_NE(icon->getChildByName("inner"), nullptr);
         }},
        {"missing type",
         {{"doc.csb", doc(R"({"name": "x"})")}},
         true,
         {"doc.csb: /nodes/0/type: missing; built as a plain Node"}},
        {"misspelt property",
         {{"doc.csb", doc(R"({"type": "Node", "positon": [1, 2]})")}},
         true,
         {"doc.csb: /nodes/0/positon: unknown property; ignored"}},
        {"wrong value types",
         {{"doc.csb", doc(R"({"type": "Node", "name": 3, "visible": "yes", "opacity": 300, "z": 1.5,
                              "color": [255, 0], "scale": "big", "size": [-1, 4]})")}},
         true,
         {"doc.csb: /nodes/0/name: expected a text",
          "doc.csb: /nodes/0/size: expected [width, height], neither negative",
          "doc.csb: /nodes/0/scale: expected a number or [scaleX, scaleY]",
          "doc.csb: /nodes/0/z: expected a whole number", "doc.csb: /nodes/0/visible: expected true or false",
          "doc.csb: /nodes/0/opacity: expected a whole number from 0 to 255",
          "doc.csb: /nodes/0/color: expected [r, g, b], whole numbers 0 to 255"},
         [](Node* root, Timeline*) {
             // A refused value leaves the property at its default instead of being clamped:
             // opacity 300 gives 255 because that is the default, and z 1.5 is not rounded. The
             // lines also show a fixed reading order, as size and scale are reported before z
             // although the document lists them last.
             Node* n = root->getChildren().front();
             EXPECT_TRUE(n->isVisible());
             EXPECT_EQ(n->getOpacity(), 255);
             EXPECT_EQ(n->getLocalZOrder(), 0);
         }},
        {"children not a list and a node that is not an object",
         {{"doc.csb", doc(R"({"type": "Node", "children": 4}, 7)")}},
         true,
         {"doc.csb: /nodes/0/children: expected an array of nodes",
          "doc.csb: /nodes/1: expected a node (a JSON object); skipped"},
         [](Node* root, Timeline*) { EXPECT_EQ(root->getChildrenCount(), 1); }},
        {"a track names one of two siblings",
         {{"doc.csb", doc(kList, R"({"duration": 10, "tracks": [
             {"node": "list/item", "property": "x", "keyframes": [{"frame": 0, "value": 1}]},
             {"node": "panel/title", "property": "x", "keyframes": [{"frame": 0, "value": 1}]}]})")}},
         true,
         {"doc.csb: /timeline/tracks/0/node: 2 nodes named \"item\" under \"list\"; a track needs one: track "
          "skipped"},
         [](Node*, Timeline* t) {
             // An ASSERT, because the next lines dereference the timeline. One bad track must not
             // cost the document its timeline.
             ASSERT_NE(t, nullptr);
             ASSERT_EQ(t->getTracks().size(), 1u);
             // A skipped track leaves no gap: the surviving track was index 1 in the document and
             // is index 0 here. Its path is stored already split at the slashes.
             EXPECT_EQ(t->getTracks()[0].nodePath, (std::vector<std::string>{"panel", "title"}));
         }},
        {"a track names a node that is not there",
         {{"doc.csb", doc(kList, R"({"duration": 10, "tracks": [
             {"node": "panel/titel", "property": "x", "keyframes": [{"frame": 0, "value": 1}]},
             {"node": "bar", "property": "x", "keyframes": [{"frame": 0, "value": 1}]},
             {"node": "panel//title", "property": "x", "keyframes": [{"frame": 0, "value": 1}]}]})")}},
         true,
         {"doc.csb: /timeline/tracks/2/node: \"panel//title\" is not a node path (names joined by \"/\"); "
          "track "
          "skipped",
          "doc.csb: /timeline/tracks/0/node: no node \"panel/titel\" in the document (nothing named "
          "\"titel\" under "
          "\"panel\"); track skipped",
          "doc.csb: /timeline/tracks/1/node: no node \"bar\" in the document (nothing named \"bar\" under "
          "the root); "
          "track skipped"},
         [](Node*, Timeline* t) { EXPECT_TRUE(t->getTracks().empty()); }},
        {"keyframes out of order and outside the timeline",
         {{"doc.csb", doc(kList, R"({"duration": 60, "tracks": [
             {"node": "panel", "property": "x", "keyframes": [
               {"frame": 0, "value": 0}, {"frame": 10, "value": 100}, {"frame": 5, "value": 50},
               {"frame": 10, "value": 7}, {"frame": 90, "value": 9}, {"frame": -1, "value": 9}]}]})")}},
         true,
         {"doc.csb: /timeline/tracks/0/keyframes/2/frame: frame 5 does not come after the previous keyframe "
          "(10); "
          "keyframe skipped",
          "doc.csb: /timeline/tracks/0/keyframes/3/frame: frame 10 does not come after the previous keyframe "
          "(10); "
          "keyframe skipped",
          "doc.csb: /timeline/tracks/0/keyframes/4/frame: frame 90 is outside the timeline (0 to 60); "
          "keyframe "
          "skipped",
          "doc.csb: /timeline/tracks/0/keyframes/5/frame: frame -1 is outside the timeline (0 to 60); "
          "keyframe "
          "skipped"},
         [](Node*, Timeline* t) {
             // A keyframe is measured against the last one kept, not the last one read. After 0
             // and 10 are kept, frame 5 falls behind 10, and the second frame 10 is refused
             // because the order is strict; compared with the skipped 5 it would have passed.
             // Frames 90 and -1 lie outside 0 to 60, so two keyframes remain.
             ASSERT_EQ(t->getTracks().size(), 1u);
             const auto& keys = t->getTracks()[0].keyframes;
             ASSERT_EQ(keys.size(), 2u);
             EXPECT_EQ(keys[1].frame, 10);
             // The value tells which of the two keyframes at frame 10 survived: 100 belongs to the
             // first, 7 to the refused duplicate.
             EXPECT_FLOAT_EQ(keys[1].value[0], 100.0f);
         }},
        {"animations outside the timeline, reversed and doubled",
         {{"doc.csb", doc(kList, R"({"duration": 60, "animations": [
             {"name": "open", "start": 0, "end": 20}, {"name": "close", "start": 50, "end": 80},
             {"name": "back", "start": 20, "end": 10}, {"name": "open", "start": 30, "end": 40},
             {"name": "idle", "start": 0}]})")}},
         true,
         {"doc.csb: /timeline/animations/1/end: \"close\": frames 50 to 80 run past the end of the timeline "
          "(60); "
          "animation skipped",
          "doc.csb: /timeline/animations/2: \"back\": frames 20 to 10 are not a range; animation skipped",
          "doc.csb: /timeline/animations/3/name: a second animation \"open\"; skipped (the first one is "
          "kept)",
          "doc.csb: /timeline/animations/4/end: missing"},
         [](Node*, Timeline* t) {
             // Only "open" from 0 to 20 is left: "close" ends at 80 in a timeline of 60 frames,
             // "back" runs from 20 down to 10, "idle" has no end, and the second "open" repeats a
             // name.
             ASSERT_EQ(t->getAnimationInfos().size(), 1u);
             // End frame 20 belongs to the first "open"; 40 here would mean that the later one had
             // replaced it.
             EXPECT_EQ(t->getAnimationInfo("open").endIndex, 20);
         }},
        {"track and keyframe faults",
         {{"doc.csb", doc(kList, R"({"duration": 60, "fps": 30, "tracks": [
             {"node": "panel", "property": "posX", "keyframes": [{"frame": 0, "value": 0}]},
             {"node": "panel", "property": "position", "keyframes": [
               {"frame": 0, "value": [0, 0], "easing": "sineInn"}, {"frame": 5, "value": 3}, {"value": [1, 1]},
               {"frame": 9, "value": [2, 2], "ease": "sineIn"}]},
             {"node": "panel", "property": "event", "keyframes": [{"frame": 3, "value": ""}]},
             {"property": "x", "keyframes": []}]})")}},
         true,
         {"doc.csb: /timeline/fps: timelines run at 60 frames per second; frames are taken as 60ths of a "
          "second",
          "doc.csb: /timeline/tracks/0/property: unknown property \"posX\"; track skipped",
          "doc.csb: /timeline/tracks/1/keyframes/0/easing: unknown easing \"sineInn\"; linear used",
          "doc.csb: /timeline/tracks/1/keyframes/1/value: expected [x, y]",
          "doc.csb: /timeline/tracks/1/keyframes/2/frame: missing; keyframe skipped",
          "doc.csb: /timeline/tracks/1/keyframes/3/ease: unknown property; ignored",
          "doc.csb: /timeline/tracks/2/keyframes/0/value: expected the event's name (a text)",
          "doc.csb: /timeline/tracks/2/keyframes: no usable keyframe; track skipped",
          "doc.csb: /timeline/tracks/3/node: missing"},
         [](Node*, Timeline* t) {
             // Of the four tracks only the position track is usable. The event track is dropped
             // because its single keyframe has an empty name, and a track without keyframes is not
             // kept.
             ASSERT_EQ(t->getTracks().size(), 1u);
             // Frames 0 and 9 remain. An unknown easing or a stray "ease" key costs only that
             // setting, while a value of the wrong shape or a missing frame costs the whole
             // keyframe.
             EXPECT_EQ(t->getTracks()[0].keyframes.size(), 2u);
             EXPECT_EQ(t->getTracks()[0].keyframes[0].easing, engine::EasingType::Linear);
         }},
        {"a timeline without a duration",
         {{"doc.csb", doc(kList, R"({"animations": [{"name": "a", "start": 2, "end": 45}]})")}},
         true,
         {"doc.csb: /timeline/duration: missing; taken as the last frame used"},
         [](Node*, Timeline* t) { EXPECT_EQ(t->getDuration(), 45); }},
        {"a timeline that is not an object",
         {{"doc.csb", doc(kList, "[]")}},
         true,
         {"doc.csb: /timeline: expected a timeline object; the document has no timeline"},
         [](Node*, Timeline* t) { EXPECT_EQ(t, nullptr); }},
        {"a document that includes itself",
         {{"doc.csb", doc(R"({"type": "ProjectNode", "name": "me", "file": "doc.csb"})")}},
         true,
         {"doc.csb: /nodes/0/file: \"doc.csb\" would include itself (doc.csb -> doc.csb); left empty"},
         [](Node* root, Timeline*) {
             // The ProjectNode itself is kept under its name and only its content is left out, so
             // game code that looks the node up still finds it.
             Node* me = root->getChildByName("me");
             ASSERT_NE(me, nullptr);
             EXPECT_EQ(me->getChildrenCount(), 0);
         }},
        {"documents that include each other",
         {{"doc.csb", doc(R"({"type": "ProjectNode", "name": "a", "file": "a.csb"})")},
          {"a.csb",
           doc(R"({"type": "Node", "name": "inA"}, {"type": "ProjectNode", "name": "back", "file": "doc.csb"})")}},
         true,
         {"a.csb: /nodes/1/file: \"doc.csb\" would include itself (doc.csb -> a.csb -> doc.csb); left empty"},
         [](Node* root, Timeline*) {
             // The loop closes in a.csb, so the fault is reported against that file, with the
             // whole chain from the loaded document in brackets. Only "back" is left empty; its
             // sibling "inA" is built as usual.
             Node* a = root->getChildByName("a");
             ASSERT_NE(a, nullptr);
             EXPECT_NE(a->getChildByName("inA"), nullptr);
             ASSERT_NE(a->getChildByName("back"), nullptr);
             EXPECT_EQ(a->getChildByName("back")->getChildrenCount(), 0);
         }},
        {"an embedded document that is missing or broken",
         {{"doc.csb", doc(R"({"type": "ProjectNode", "name": "gone", "file": "gone.csb"},
                          {"type": "ProjectNode", "name": "bad", "file": "bad.csb"},
                          {"type": "ProjectNode", "name": "nofile"},
                          {"type": "ProjectNode", "name": "plain", "file": "plain.csb", "animation": "spin"})")},
          {"bad.csb", R"({"version": 1, "nodes": 3})"},
          {"plain.csb", doc(R"({"type": "Node"})")}},
         true,
         {"doc.csb: /nodes/0/file: cannot use the embedded document (gone.csb: cannot read the layout "
          "document); left "
          "empty",
          "doc.csb: /nodes/1/file: cannot use the embedded document (bad.csb: /nodes: expected an array of "
          "nodes); "
          "left empty",
          "doc.csb: /nodes/2/file: missing",
          "doc.csb: /nodes/3/animation: the embedded document has no timeline"},
         [](Node* root, Timeline*) { EXPECT_EQ(root->getChildrenCount(), 4); }},
        {"widget faults",
         {{"doc.csb", doc(R"({"type": "ParticleSystem", "name": "p", "particles": {"life": "long"}},
                          {"type": "ParticleSystem", "name": "q", "file": "none.json"},
                          {"type": "ParticleSystem", "name": "r"},
                          {"type": "ClippingNode", "alphaThreshold": 2, "stencil": {"type": "Spirte"}},
                          {"type": "ScrollView", "direction": "sideways"},
                          {"type": "Label", "align": "middle", "fontSize": 0})")}},
         true,
         {"doc.csb: /nodes/0/particles/life: expected a number above 0",
          "doc.csb: /nodes/1/file: cannot read the particle file \"none.json\"",
          "doc.csb: /nodes/2/file: missing (or a \"particles\" description in its place)",
          "doc.csb: /nodes/3/stencil/type: unknown node type \"Spirte\"; built as a plain Node",
          "doc.csb: /nodes/3/alphaThreshold: expected a number from 0 to 1; 1 used",
          "doc.csb: /nodes/4/viewSize: missing; the view is empty until the game sizes it",
          "doc.csb: /nodes/4/direction: unknown value \"sideways\" (horizontal, vertical, both)",
          "doc.csb: /nodes/5/align: unknown value \"middle\" (left, center, right)",
          "doc.csb: /nodes/5/fontSize: expected a size above 0"},
         [](Node* root, Timeline*) {
             // Six faulty nodes in, six nodes out: none of these faults removes a node from its
             // parent.
             EXPECT_EQ(root->getChildrenCount(), 6);
             // A dynamic_cast of a null pointer is null as well, so this line alone would also
             // pass if "p" were absent. The next line rules that out.
             EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(root->getChildByName("p")), nullptr);
             EXPECT_NE(root->getChildByName("p"), nullptr);  // a plain node stands in
         }},
        {"an embedded animation that is not there",
         {{"doc.csb",
           doc(R"({"type": "ProjectNode", "name": "s", "tag": 4, "file": "s.csb", "animation": "spin"})")},
          {"s.csb", doc(R"({"type": "Node", "name": "g"})",
                        R"({"duration": 10, "animations": [{"name": "idle", "start": 0, "end": 10}]})")}},
         true,
         {"doc.csb: /nodes/0/animation: the embedded document has no animation \"spin\"; its timeline plays "
          "from frame "
          "0"},
         [](Node* root, Timeline*) {
             // The embedded document's timeline is looked up on the ProjectNode that includes it.
             // With the name "spin" unknown, playback is not called off but falls back to the
             // timeline's own range, 0 to 10.
             Timeline* inner = Timeline::findOnNode(root->getChildByName("s"));
             ASSERT_NE(inner, nullptr);
             EXPECT_TRUE(inner->isPlaying());
             EXPECT_EQ(inner->getStartFrame(), 0);
             EXPECT_EQ(inner->getEndFrame(), 10);
         }},
    };
}

// Each TEST_F gets a new fixture object, so the directory and the collected log lines start empty
// for every test, though not for every row of the table.
class LayoutValidationTest : public enginetest::LayoutTempRootFixture {};

// Runs the whole table inside one test, so the loop itself must undo what a row leaves behind: the
// cached document, the log lines, the built nodes and the files.
TEST_F(LayoutValidationTest, EachFaultIsReportedWithItsFileAndJsonPath) {
    for (const FaultCase& c : faultCases()) {
        // Adds the row's description to any failure reported below, including those raised inside
        // its check function.
        SCOPED_TRACE(c.what);
        // Every row loads the name "doc.csb", so without this the document cached for the previous
        // row could be used in place of the new text.
        LayoutLoader::clearCache();
        logged.clear();
        // All files of the row are written before the load, since embedded documents are looked up
        // while doc.csb is being processed.
        for (const auto& [name, text] : c.files) enginetest::writeFile(dir.file(name), text);
        Timeline* timeline = nullptr;
        Node* root = LayoutLoader::createNodeWithTimeline("doc.csb", &timeline);
        // EXPECT rather than ASSERT, so that a mismatch still lets the log comparison and the
        // clean-up run and does not end the loop for the remaining rows.
        EXPECT_EQ(root != nullptr, c.builds);
        EXPECT_EQ(logged, c.lines);
        // Rows without a check hold an empty std::function, and calling one throws, so it is
        // tested first. Refused documents have no root to look at.
        if (root && c.check) c.check(root, timeline);
        if (root) root->cleanup();  // embedded timelines hold their nodes until stopped
        step();
        // Some rows depend on a file being absent, such as gone.csb and none.json, so the
        // directory must hold nothing but the files of the current row.
        for (const auto& file : c.files) std::remove(dir.file(file.first).c_str());
    }
}

// Follows one document through validate and repeated builds to see when lines are logged, then
// checks a refused document, a faultless one, and an embedded one that is only validated.
TEST_F(LayoutValidationTest, FaultsAreLoggedOncePerDocumentAndValidateListsThem) {
    enginetest::writeFile(dir.file("doc.csb"), doc(R"({"type": "Nod"}, {"type": "Node", "opacity": -1})"));
    const std::vector<std::string> expected = {
        "doc.csb: /nodes/0/type: unknown node type \"Nod\"; built as a plain Node",
        "doc.csb: /nodes/1/opacity: expected a whole number from 0 to 255"};
    // validate both returns the lines and sends them to the log, which is why the log is compared
    // with the same list straight afterwards.
    EXPECT_EQ(LayoutLoader::validate("doc.csb"), expected);
    EXPECT_EQ(logged, expected);
    ASSERT_NE(LayoutLoader::createNode("doc.csb"), nullptr);
    ASSERT_NE(LayoutLoader::createNode("doc.csb"), nullptr);
    // Still two lines after one check and two builds; reporting on every use would have made six.
    EXPECT_EQ(logged, expected);

    // A document that cannot be used logs its one line on every attempt.
    enginetest::writeFile(dir.file("bad.csb"), "{");
    // Drops the lines of doc.csb, so the count of 2 below covers the two attempts on bad.csb
    // alone.
    logged.clear();
    EXPECT_EQ(LayoutLoader::createNode("bad.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createNode("bad.csb"), nullptr);
    ASSERT_EQ(logged.size(), 2u);
    // The second attempt has to give the same message as the first, not a shorter note that the
    // document failed before.
    EXPECT_EQ(logged[0], logged[1]);
    EXPECT_EQ(LayoutLoader::validate("bad.csb"), std::vector<std::string>{logged[0]});
    // "comment" is an accepted property that brings no report, unlike a misspelt key such as
    // "positon" in the table.
    enginetest::writeFile(dir.file("clean.csb"),
                          doc(R"({"type": "Node", "comment": "a note for designers"})"));
    EXPECT_TRUE(LayoutLoader::validate("clean.csb").empty());

    // Checking alone finds what building finds, and leaves nothing running.
    enginetest::writeFile(
        dir.file("outer.csb"),
        doc(R"({"type": "ProjectNode", "name": "s", "file": "s.csb", "animation": "spin"})"));
    // The embedded document has an animation "idle" but no "spin", so the fault can only be found
    // by opening s.csb while outer.csb is checked.
    enginetest::writeFile(
        dir.file("s.csb"),
        doc(R"({"type": "Node", "name": "g"})",
            R"({"duration": 10, "animations": [{"name": "idle", "start": 0, "end": 10}]})"));
    // Taken as a baseline and compared for equality later, so the test does not depend on the
    // manager being idle at this point.
    const int actionsBefore =
        engine::Director::getInstance()->getActionManager()->getNumberOfRunningActions();
    // The same message that a build gives in the last row of the table, now obtained without
    // asking for a node.
    EXPECT_EQ(
        LayoutLoader::validate("outer.csb"),
        std::vector<std::string>{"outer.csb: /nodes/0/animation: the embedded document has no animation "
                                 "\"spin\"; its timeline plays from frame 0"});
    // Building such a document starts the embedded timeline, as the last table row shows with
    // isPlaying(). A check must leave the number of running actions as it found it.
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->getNumberOfRunningActions(),
              actionsBefore);
}

// A registered reader creates the node and handles the properties of its own type; the loader adds
// the shared ones, which is why the nodes are found by name below although the reader never sets
// one.
TEST_F(LayoutValidationTest, GameRegisteredTypesAreBuiltByTheirReader) {
    EXPECT_TRUE(LayoutLoader::isTypeRegistered("ProjectNode"));
    EXPECT_FALSE(LayoutLoader::isTypeRegistered("Gizmo"));
    LayoutLoader::registerType("Gizmo", [](engine::LayoutObject& object) -> Node* {
        int teeth = 0;
        // getInt logs the fault itself when the value has the wrong kind, so the reader only has
        // to give up. Reading "teeth" also marks it as known: no line about an unknown property
        // follows for it.
        if (!object.getInt("teeth", &teeth)) return nullptr;  // the loader puts a plain node here
        Node* n = Node::create();
        // The tag carries the parsed number out to the test: 12 teeth give 1012, which a plain
        // node would not have.
        n->setTag(1000 + teeth);
        return n;
    });
    enginetest::writeFile(dir.file("doc.csb"), doc(R"({"type": "Gizmo", "name": "g", "teeth": 12},
                                                      {"type": "Gizmo", "name": "h", "teeth": "many"})"));
    Node* root = LayoutLoader::createNode("doc.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("g")->getTag(), 1012);
    ASSERT_NE(root->getChildByName("h"), nullptr);
    EXPECT_EQ(root->getChildByName("h")->getTag(), Node::kInvalidTag);
    // Exactly one line: a reader that returns null adds no second report to the one made by
    // getInt.
    EXPECT_EQ(logged, std::vector<std::string>{"doc.csb: /nodes/1/teeth: expected a whole number"});
    // Registration goes through a static call and not through the fixture, so the test withdraws
    // its reader itself.
    LayoutLoader::registerType("Gizmo", nullptr);  // the type stays known; its nodes become plain nodes
}

}  // namespace
