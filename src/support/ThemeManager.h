// The current visual theme and the objects that follow it.
//
// Keeps the index of the current theme in the settings store and tells every
// registered object when it changes; the sibling of Localization with the same
// listener rules. The game ships one look (no themes configured), so the index
// stays 0, but the mechanism is whole so that themes can be added.
//
// Ownership: listeners are not owned and must unregister before they go away.
// The application deletes the manager at shutdown (destroyInstance). Main thread only.
#pragma once

#include <string>

#include "support/List.h"

namespace pro {

// An object whose look depends on the theme.
class IThemed {
public:
    virtual ~IThemed() = default;
    // Called after the theme has changed.
    virtual void onThemeChanged() = 0;
};

class ThemeManager {
public:
    static constexpr const char* kDefaultSettingsKey = "cur_theme";

    static ThemeManager* getInstance();
    static void destroyInstance();

    // Sets the number of themes and the settings key (empty: "cur_theme"), then
    // reads the stored index as readSettings() does.
    void init(int themeCount, const std::string& settingsKey = {});
    // The stored index (0 when absent); an index outside 0..themeCount-1 becomes 0.
    void readSettings();
    // Writes the current index and flushes the store.
    void saveSettings();

    // Makes `index` current, stores it (flushed) and tells every listener. False
    // when it already is current or is not a configured theme.
    bool changeTheme(int index);
    int getCurrentIndex() const { return currentIndex_; }
    int getThemeCount() const { return themeCount_; }
    const std::string& getSettingsKey() const { return settingsKey_; }

    // Calls every listener, in registration order.
    void onThemeChanged();
    // Adds a listener unless it is null or already registered.
    void registerThemed(IThemed* listener);
    // Removes its first occurrence, keeping the order of the others.
    void unregisterThemed(IThemed* listener);
    int getListenerCount() const { return listeners_.count(); }

private:
    ThemeManager() = default;

    int themeCount_ = 0;
    int currentIndex_ = 0;
    std::string settingsKey_ = kDefaultSettingsKey;
    List<IThemed*> listeners_;
};

}  // namespace pro
