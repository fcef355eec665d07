// Feeds arbitrary bytes to the layout loader as a ".csb" document: it must be
// refused with a reason or built, and a built tree with its timeline must play
// in a running scene and leave it cleanly. The shipped sheets are loaded, so
// that documents naming their frames build real sprites.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../FuzzSupport.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const std::string& scratch = fuzzsupport::setUp();
        for (const char* sheet :
             {"match/images/img_candy.plist", "match/images/img_dialog.plist", "match/images/img_hud.plist",
              "match/images/img_mapnav.plist", "match/images/img_ui.plist"}) {
            if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) std::abort();
        }
        return scratch + "/fuzz.csb";
    }();
    fuzzsupport::writeFile(path, data, size);
    engine::LayoutLoader::clearCache();

    // The scene first: a fresh director drains the release pool, which would free
    // a tree loaded before it.
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);

    const std::vector<std::string> faults = engine::LayoutLoader::validate(path);
    engine::Timeline* timeline = nullptr;
    engine::Node* root = engine::LayoutLoader::createNodeWithTimeline(path, &timeline);
    if (!root && faults.empty()) std::abort();  // a refusal must say why
    if (root) {
        scene->addChild(root);
        if (timeline) {
            timeline->gotoFrameAndPlay(0, true);
            root->runAction(timeline);
        }
    }
    director->stepFrames(30);
    if (root) root->removeFromParent();
    director->reset();
    return 0;
}
