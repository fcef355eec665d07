// Touch listeners on scene-graph nodes hear a touch in reverse drawing order: on
// random trees with random z orders (negative ones too), the order in which they
// hear must be exactly the reverse of a walk that draws the whole tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Node.h"

namespace {

using engine::Node;

class TouchOrderTest : public testing_support::SceneFixture {
protected:
    // Every node of the tree in the order it is drawn: a parent after its children
    // of negative z and before the others, siblings by z, then by arrival.
    static void drawWalk(Node* node, std::vector<Node*>* out) {
        std::vector<Node*> kids = node->getChildren();
        std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        });
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawWalk(kids[i], out);
        out->push_back(node);
        for (; i < kids.size(); ++i) drawWalk(kids[i], out);
    }
};

TEST_F(TouchOrderTest, ListenersHearInReverseDrawingOrderOnRandomTrees) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Node* root = Node::create();
        scene->addChild(root);
        std::vector<Node*> nodes{root};
        const int count = 2 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            Node* parent = nodes[random() % nodes.size()];
            Node* child = Node::create();
            parent->addChild(child, static_cast<int>(random() % 7) - 3);
            nodes.push_back(child);
        }
        // A node outside the scene hears nothing.
        engine::RefPtr<Node> detached(Node::create());
        nodes.push_back(detached.get());

        std::map<const Node*, std::string> names;
        std::vector<std::string> heard;
        std::vector<engine::EventListenerTouchOneByOne*> listeners;
        for (Node* n : nodes) {
            if (random() % 3 == 0 && n != detached.get()) continue;
            const std::string name = "n" + std::to_string(names.size());
            names[n] = name;
            auto* l = engine::EventListenerTouchOneByOne::create();
            l->onTouchBegan = [&heard, name](engine::Touch*, engine::Event*) {
                heard.push_back(name);
                return false;
            };
            dispatcher->addEventListenerWithSceneGraphPriority(l, n);
            listeners.push_back(l);
        }
        step();  // listeners added before their node runs start paused until it does

        std::vector<Node*> drawn;
        drawWalk(scene, &drawn);
        std::vector<std::string> expected;
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (names.count(*it)) expected.push_back(names[*it]);

        dispatcher->touchBegan(0, {0, 0});
        dispatcher->touchEnded(0, {0, 0});
        EXPECT_EQ(heard, expected);
        for (auto* l : listeners) dispatcher->removeEventListener(l);
        root->removeFromParent();
    }
}

}  // namespace
