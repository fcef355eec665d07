/*
 * Checks how the theme manager loads, changes and saves the current theme index and tells its
 * listeners. The manager is a single shared instance, so it is destroyed around each test, and
 * each test calls init with a theme count and a settings key before using it. Listeners here write
 * their names into one shared list, which shows both who was told and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "support/ThemeManager.h"

namespace {

using pro::ThemeManager;

// Keeps a plain pointer to the list, so the list must outlive the listener; the tests declare it
// first for that reason.
struct RecordingThemed : pro::IThemed {
    RecordingThemed(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onThemeChanged() override { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};

class ThemeManagerTest : public supporttest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        ThemeManager::destroyInstance();
    }
    void TearDown() override {
        // Done while the store still points at the test's file, before the base class detaches it.
        ThemeManager::destroyInstance();
        SettingsFixture::TearDown();
    }
};

TEST_F(ThemeManagerTest, StoredIndexOutsideTheThemesReadsAsZero) {
    struct Case {
        int themes;
        bool storeValue;
        int stored;
        int expected;
    };
    const Case cases[] = {
        {0, true, 0, 0}, {0, true, 2, 0},  {0, false, 0, 0}, {3, true, 2, 2},
        {3, true, 3, 0}, {3, true, -1, 0}, {3, false, 0, 0},
    };
    // The same instance is initialised again for each case, so init must replace the earlier
    // index: the fourth case leaves 2, and the fifth, with 3 stored for 3 themes, must fall back
    // to 0.
    for (const Case& c : cases) {
        if (c.storeValue)
            store()->setIntegerForKey("cur_theme", c.stored);
        else
            store()->deleteValueForKey("cur_theme");
        ThemeManager* themes = ThemeManager::getInstance();
        themes->init(c.themes, "cur_theme");
        EXPECT_EQ(themes->getCurrentIndex(), c.expected) << c.themes << " themes, stored " << c.stored;
    }
}

TEST_F(ThemeManagerTest, EmptyKeyMeansCurTheme) {
    // Not 0, which is also the result when no value is found.
    store()->setIntegerForKey("cur_theme", 1);
    ThemeManager* themes = ThemeManager::getInstance();
    themes->init(2, "");
    EXPECT_EQ(themes->getSettingsKey(), "cur_theme");
    EXPECT_EQ(themes->getCurrentIndex(), 1);
}

TEST_F(ThemeManagerTest, ChangeThemeSavesAndTellsListenersInOrder) {
    ThemeManager* themes = ThemeManager::getInstance();
    themes->init(3, "my_theme");
    std::vector<std::string> heard;
    RecordingThemed map(&heard, "map"), shop(&heard, "shop");
    themes->registerThemed(&map);
    themes->registerThemed(&shop);

    EXPECT_FALSE(themes->changeTheme(0));  // already current
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(reopen().hasKey("my_theme"));

    EXPECT_TRUE(themes->changeTheme(2));
    EXPECT_EQ(themes->getCurrentIndex(), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"map", "shop"}));
    EXPECT_EQ(reopen().getIntegerForKey("my_theme", -1), 2);

    // Themes that do not exist are refused: listeners would index past their tables.
    heard.clear();
    // With 3 themes the valid indexes are 0 to 2.
    EXPECT_FALSE(themes->changeTheme(3));
    EXPECT_FALSE(themes->changeTheme(-1));
    EXPECT_EQ(themes->getCurrentIndex(), 2);
    EXPECT_TRUE(heard.empty());
    // The listeners are local variables and the manager lives until TearDown, so they are taken
    // out before they go out of scope.
    themes->unregisterThemed(&map);
    themes->unregisterThemed(&shop);
}

TEST_F(ThemeManagerTest, ListenersRegisterOnceAndLeaveKeepingOrder) {
    ThemeManager* themes = ThemeManager::getInstance();
    themes->init(2, "cur_theme");
    std::vector<std::string> heard;
    RecordingThemed a(&heard, "a"), b(&heard, "b"), c(&heard, "c");
    themes->registerThemed(&a);
    themes->registerThemed(&a);
    themes->registerThemed(nullptr);
    themes->registerThemed(&b);
    themes->registerThemed(&c);
    // Five calls leave three entries: the repeated one and the null pointer are ignored.
    EXPECT_EQ(themes->getListenerCount(), 3);
    themes->unregisterThemed(&a);
    themes->unregisterThemed(&a);  // not registered any more: nothing
    // Notifies directly, without a theme change.
    themes->onThemeChanged();
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "c"}));
    themes->unregisterThemed(&b);
    themes->unregisterThemed(&c);
    EXPECT_EQ(themes->getListenerCount(), 0);
}

}  // namespace
