#include "support/ThemeManager.h"

#include <memory>
#include <vector>

#include "engine/SettingsStore.h"

namespace pro {

namespace {

std::unique_ptr<ThemeManager>& instanceSlot() {
    static std::unique_ptr<ThemeManager> instance;
    return instance;
}

}  // namespace

ThemeManager* ThemeManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new ThemeManager());
    return slot.get();
}

void ThemeManager::destroyInstance() { instanceSlot().reset(); }

void ThemeManager::init(int themeCount, const std::string& settingsKey) {
    themeCount_ = themeCount < 0 ? 0 : themeCount;
    settingsKey_ = settingsKey.empty() ? std::string(kDefaultSettingsKey) : settingsKey;
    readSettings();
}

void ThemeManager::readSettings() {
    const int stored = engine::SettingsStore::getInstance()->getIntegerForKey(settingsKey_, 0);
    currentIndex_ = (stored < 0 || stored >= themeCount_) ? 0 : stored;
}

void ThemeManager::saveSettings() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setIntegerForKey(settingsKey_, currentIndex_);
    (void)store->flush();  // a failed write is logged by the store; the index stays in memory
}

bool ThemeManager::changeTheme(int index) {
    // A theme that does not exist would only make listeners index past their tables.
    if (index == currentIndex_ || index < 0 || index >= themeCount_) return false;
    currentIndex_ = index;
    saveSettings();
    onThemeChanged();
    return true;
}

void ThemeManager::onThemeChanged() {
    // A listener may unregister itself or another one while we walk.
    const std::vector<IThemed*> snapshot(listeners_.begin(), listeners_.end());
    for (IThemed* listener : snapshot)
        if (listeners_.contains(listener)) listener->onThemeChanged();
}

void ThemeManager::registerThemed(IThemed* listener) {
    if (!listener || listeners_.contains(listener)) return;
    listeners_.add(listener);
}

void ThemeManager::unregisterThemed(IThemed* listener) { listeners_.remove(listener); }

}  // namespace pro
