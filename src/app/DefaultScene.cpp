/*
 * Builds a simple scene of a backdrop, two lines of text and a row of gems, placed by fractions of
 * the window size. A callback scheduled on the row then moves the gems, working out each height
 * afresh from the director's total time.
 */
#include "app/DefaultScene.h"

#include <cmath>

#include "app/GeneratedArt.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "support/ScaledLayer.h"

namespace app {

using namespace engine;

Scene* createDefaultScene() {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(24, 20, 48, 255)));

    Label* title = Label::createWithSystemFont("Glimmerby", "", 96);
    title->setPosition(win.width / 2, win.height * 0.62f);
    title->setTextColor(Color4B(255, 226, 120, 255));
    scene->addChild(title, 1);

    Label* hint = Label::createWithSystemFont(
        "The game's scenes are on their way. Run with --gallery to see the engine.", "", 26);
    hint->setPosition(win.width / 2, win.height * 0.25f);
    hint->setTextColor(Color4B(200, 200, 230, 255));
    scene->addChild(hint, 1);

    const Color3B colors[] = {{235, 64, 64},  {255, 160, 40}, {250, 220, 60}, {80, 200, 90},
                              {60, 150, 255}, {160, 90, 230}, {240, 240, 240}};
    const int count = int(sizeof colors / sizeof colors[0]);
    Node* row = Node::create();
    scene->addChild(row, 1);
    for (int i = 0; i < count; ++i) {
        Sprite* gem = Sprite::createWithTexture(makeGemTexture(72, colors[i]));
        // (count - 1) / 2 centres the row: with 7 gems the offsets run from -288 to 288 in steps
        // of 96.
        gem->setPosition(win.width / 2 + (i - (count - 1) / 2.0f) * 96.0f, win.height * 0.42f);
        pro::ScaledLayer::adjustNodeScale(gem, pro::ScaleMode::Fit);  // round on any window shape
        row->addChild(gem);
    }
    // Each gem bobs a little later than its left neighbour; game time, not the wall clock.
    const float baseY = win.height * 0.42f;
    row->schedule(
        [row, baseY](float) {
            const double t = Director::getInstance()->getTotalTime();
            int i = 0;
            for (Node* gem : row->getChildren()) {
                // The phase of 0.7 per gem is a delay of 0.7 / 4 = 0.175 s; one bob takes 2 pi /
                // 4, about 1.57 s. Starting from baseY each time keeps rounding from adding up.
                gem->setPositionY(baseY + 14.0f * float(std::sin(t * 4.0 - i * 0.7)));
                ++i;
            }
        },
        0.0f, "bob");
    return scene;
}

}  // namespace app
