/*
 * Keeps a text label as the developer menu and one keyboard listener that drives it. A key press
 * is merely swallowed when it belongs to the menu; the release does the work, opening or closing
 * the label or posting a finished purchase or video through GGBridge. Whether the menu is open is
 * not stored as a flag but read from the label's parent. Installing also flips the desktop host's
 * developer-menu switch, and uninstalling undoes both.
 */
#include "bridge/DesktopDevMenu.h"

#include "bridge/DesktopHost.h"
#include "bridge/GGBridge.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "meta/CoinPacks.h"

namespace {

// Ahead of every scene's listeners.
constexpr int kListenerPriority = -1000;
constexpr int kMenuZOrder = 100000;
constexpr float kFontSize = 20.0f;
constexpr float kMargin = 16.0f;

engine::RefPtr<engine::EventListenerKeyboard> gListener;
engine::RefPtr<engine::Label> gLabel;  // shown while open

// F10 belongs to the menu at any time; the digits 1 to 8 and the back key do so while it is open,
// so a closed menu leaves them to the scenes.
bool isMenuKey(engine::KeyCode key) {
    if (key == engine::KeyCode::DevMenu) return true;
    if (!DesktopDevMenu::isOpen()) return false;
    const int item = engine::digitOf(key);
    return engine::isBackKey(key) || (item >= 1 && item <= DesktopDevMenu::kVideoItem);
}

// Without a running scene, or when the label cannot be made, nothing is shown and the menu stays
// closed.
void open() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return;
    gLabel = engine::Label::createWithSystemFont(DesktopDevMenu::getText(), "", kFontSize);
    if (!gLabel) return;
    // The anchor is the label's top left corner, so the text grows downwards from the margin: with
    // a visible height of 1280 the top edge sits at 1264.
    gLabel->setAnchorPoint({0.0f, 1.0f});
    gLabel->setPosition(kMargin, director->getVisibleSize().height - kMargin);
    scene->addChild(gLabel.get(), kMenuZOrder);
    engine::logInfo("developer menu: open (F10 closes)");
}

void close() {
    if (gLabel) gLabel->removeFromParent();
    gLabel = nullptr;
}

}  // namespace

void DesktopDevMenu::install() {
    if (gListener) return;
    gListener = engine::EventListenerKeyboard::create();
    gListener->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        // The press is stopped too, or a scene would see a key go down whose release it never
        // hears.
        if (isMenuKey(key)) event->stopPropagation();
    };
    gListener->onKeyReleased = [](engine::KeyCode key, engine::Event* event) {
        if (onKeyReleased(key)) event->stopPropagation();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        gListener.get(), kListenerPriority);
    DesktopHost::setDeveloperMenu(true);
}

void DesktopDevMenu::uninstall() {
    close();
    if (gListener)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(gListener.get());
    gListener = nullptr;
    DesktopHost::setDeveloperMenu(false);
}

bool DesktopDevMenu::isInstalled() { return bool(gListener); }

// Open on the running scene: a menu left on a scene that has since been covered
// or replaced counts as closed, and the next F10 opens it where the player is.
bool DesktopDevMenu::isOpen() {
    return gLabel && gLabel->getParent() &&
           gLabel->getParent() == engine::Director::getInstance()->getRunningScene();
}

bool DesktopDevMenu::onKeyReleased(engine::KeyCode key) {
    if (!isMenuKey(key)) return false;
    if (key == engine::KeyCode::DevMenu) {
        // Read before close(), which drops the label: asked afterwards, isOpen() would be false
        // and F10 would reopen the menu it had just closed. A label left on another scene is
        // removed here before a new one is made.
        const bool wasOpen = isOpen();
        close();
        if (!wasOpen) open();
        return true;
    }
    const int item = engine::digitOf(key);
    close();
    // Key 3 takes gCoinPacks[2], matching the numbers getText() prints. The back key matches
    // neither branch, so it just closes the menu.
    if (item >= 1 && item <= kCoinPackCount) {
        const char* id = gCoinPacks[item - 1].productId;
        engine::logInfo("developer menu: the purchase of \"%s\" finished", id);
        GGBridge::postPayFinish(id);
    } else if (item == kVideoItem) {
        engine::logInfo("developer menu: a rewarded video was watched");
        GGBridge::postRewardedVideo(GGBridge::kRewardMove5);
    }
    return true;
}

std::string DesktopDevMenu::getText() {
    std::string text = "Developer menu (the store and videos a phone host would give)\n";
    for (int i = 0; i < kCoinPackCount; ++i) {
        text += std::to_string(i + 1) + "  finish buying " + gCoinPacks[i].productId + " (" +
                std::to_string(gCoinPacks[i].coins) + " coins)\n";
    }
    text += std::to_string(kVideoItem) + "  finish watching a rewarded video (five more moves)\n";
    text += "F10 or Esc  close";
    return text;
}
