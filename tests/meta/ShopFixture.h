// A running scene for the booster button, the shop and settings dialogs and the
// host bridge: the player's saved data on a store in memory (a first start: 500
// coins, three of each booster), a host that writes down every request, the
// sound switches put back after each test, and a search root of our own in front of the
// shipped assets, in which a test writes the small layout documents it needs,
// so that what the tests see does not depend on the art.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "SceneFixture.h"
#include "bridge/GGBridge.h"
#include "bridge/HostInterface.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/SettingsStore.h"
#include "engine/TempDir.h"
#include "level/Level.h"
#include "meta/BuyCoinDialog.h"
#include "meta/CoinPacks.h"
#include "meta/GameData.h"
#include "meta/OutofMovesDialog.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace shoptest {

using testing_support::RecordingHost;

class ShopFixture : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        savedRoots = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots(
            {dir.path(), std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        engine::LayoutLoader::clearCache();
        GameData::resetForTesting(&store);
        GGBridge::setHost(&host);
        musicWasOn = pro::SoundManager::isBgMusicOn();
        effectsWereOn = pro::SoundManager::isEffectsOn();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        if (pro::SoundManager::isBgMusicOn() != musicWasOn) pro::SoundManager::toggleBgMusicOn();
        if (pro::SoundManager::isEffectsOn() != effectsWereOn) pro::SoundManager::toggleEffectsOn();
        GGBridge::setHost(nullptr);
        GameData::destroyInstance();
        engine::LayoutLoader::clearCache();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots);
    }

    // Writes a layout document under its resource path ("match/scene/X.csb").
    void writeLayout(const std::string& path, const std::string& json) const {
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        enginetest::writeFile(dir.file(path), json);
        engine::LayoutLoader::clearCache();
    }

    // A coin shop of our own: "pack1".."pack7", each with its count, no-ads badge
    // and buy button with its price label, on a panel moved off the origin; the
    // wallet and the close button.
    void writeCoinShopLayout() const {
        std::string packs;
        for (int i = 1; i <= 7; ++i) {
            if (i > 1) packs += ",";
            packs += R"({"type": "Node", "name": "pack)" + std::to_string(i) + R"(", "position": [)" +
                     std::to_string(100 * i) + R"(, 200], "children": [
                {"type": "Label", "name": "lbl_count", "text": "?"},
                {"type": "Node", "name": "imgNoAds", "visible": false},
                {"type": "Button", "name": "btn_buy", "size": [80, 40], "position": [0, -60], "children": [
                  {"type": "Label", "name": "label", "text": "?"}]}]})";
        }
        writeLayout("match/scene/BuyCoinDlg.csb", R"({"version": 1, "nodes": [
            {"type": "Node", "name": "panel", "position": [40, 30], "children": [)" +
                                                      packs + R"(]},
            {"type": "Button", "name": "btn_close", "size": [40, 40], "position": [1200, 650]},
            {"type": "Node", "name": "btn_coin", "position": [358, 663], "children": [
              {"type": "Label", "name": "count", "text": "?"}]}]})");
    }

    // The coin shop on the scene, shown.
    BuyCoinDialog* openShop() {
        writeCoinShopLayout();
        BuyCoinDialog* shop = BuyCoinDialog::create();
        if (shop) shop->show(scene, 3);
        step();
        return shop;
    }
    // An out-of-moves dialog of an empty layout, shown, over `level`, which this
    // makes a level of one 9 x 12 board of plain cells, 20 moves and one goal.
    // Null (with the test failed) when either cannot be made.
    engine::RefPtr<OutofMovesDialog> openOutOfMovesDialog(Level& level) {
        std::string rows;
        std::string layout;
        for (int r = 0; r < 9; ++r) {
            rows += std::string(r ? "," : "") + "[1,1,1,1,1,1,1,1,1,1,1,1]";
            layout += std::string(r ? "," : "") + "[0,0,0,0,0,0,0,0,0,0,0,0]";
        }
        const bool loaded =
            level.initWithText(1,
                               R"({"movecount": 20, "scores": [100, 200, 300], "colors": [1, 10, 2, 10],
            "targets": [{"target": 1, "count": 10}, {"target": 0, "count": 0}, {"target": 0, "count": 0}],
            "boards": [{"map": [)" +
                                   rows + R"(], "layout": [)" + layout + "]}]}",
                               "bridge test level");
        EXPECT_TRUE(loaded) << level.loadError;
        if (!loaded) return nullptr;
        level.reset();
        writeLayout(OutofMovesDialog::kLayoutPath, R"({"version": 1, "nodes": []})");
        engine::RefPtr<OutofMovesDialog> dialog = OutofMovesDialog::create(&level);
        EXPECT_NE(dialog.get(), nullptr);
        if (!dialog) return nullptr;
        dialog->show(scene, 5);
        step(30);
        return dialog;
    }
    // Coins of the shop's flight still on their way.
    static int flyingCoins(const BuyCoinDialog* shop) {
        pro::List<engine::Node*> coins;
        return pro::Util::getAllChildrenByName(shop->getRootNode(), CoinFlight::kCoinName, coins);
    }
    static GameData* data() { return GameData::getInstance(); }

    // A tap at a world point, then one frame.
    static void tap(const engine::Vec2& at) {
        engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
        d->touchBegan(1, at);
        d->touchEnded(1, at);
        step();
    }
    static void releaseKey(engine::KeyCode key) {
        engine::Director::getInstance()->getEventDispatcher()->keyReleased(key);
        step();
    }

    enginetest::TempDir dir;
    engine::SettingsStore store;  // in memory
    RecordingHost host;
    bool musicWasOn = true;
    bool effectsWereOn = true;
    std::vector<std::string> savedRoots;
};

}  // namespace shoptest
