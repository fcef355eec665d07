// The texts of the current language and the screens that show them.
//
// A list of languages is configured at start-up, each with one text file; the
// texts of the current language are loaded from its file, and every screen that
// shows texts registers as a listener while it exists so that it can rewrite them
// when the player switches language. The current language is kept in the settings
// store under a key of the caller's choice.
//
// Text files come in two forms: plain lines "key = value" (lines starting with
// "//" are comments) or one JSON object mapping keys to strings.
//
// Ownership: the manager copies the file names it is given; listeners are not
// owned and must unregister before they go away (screens do it in their
// destructor). Main thread only.
#pragma once

#include <map>
#include <string>

#include "support/List.h"

namespace pro {

// Language identifiers. Values are stable: they may be stored by callers.
enum class Language : int {
    None = 0,
    English,
    German,
    French,
    Spanish,
    Italian,
    Portuguese,
    Dutch,
    Russian,
    Polish,
    Turkish,
    Arabic,
    Japanese,
    Korean,
    ChineseSimplified,
    ChineseTraditional,
};

// A screen whose texts depend on the language.
class ILocalized {
public:
    virtual ~ILocalized() = default;
    // Called after the language has changed; rewrite every text.
    virtual void onLanguageChanged() = 0;
};

class Localization {
public:
    enum class DataFormat : int {
        Text = 0,  // one "key = value" per line
        Json = 1,  // one object of string members
    };

    static constexpr const char* kDefaultSettingsKey = "cur_lang_index";

    static Localization* getInstance();
    // Frees the manager (application shutdown, tests); the next getInstance() makes a fresh one.
    static void destroyInstance();

    // Replaces the language list with `count` entries of `languages` and
    // `fileNames` (resource paths, copied), then loads the first language's file.
    // An empty settings key means "cur_lang_index". Null arrays count as empty.
    // The index stored in the settings is not applied here; readSettings() does that.
    void init(int count, const Language* languages, const char* const* fileNames, DataFormat format,
              const std::string& settingsKey = {});

    // Reads the file of the language at that index and replaces the loaded texts
    // with it; nothing for an index outside the list. A file that is missing or
    // cannot be parsed leaves no texts (and is logged).
    void loadData(int index);

    // The text under that key, or an empty text when the loaded file has none.
    std::string getString(const std::string& key);

    // The language at the current index; Language::None when the list is empty.
    Language getCurrentLanguage() const;
    int getCurrentIndex() const { return currentIndex_; }
    int getLanguageCount() const { return languages_.count(); }
    // The language at that index; Language::None outside the list.
    Language getSupportedLanguage(int index) const;

    // Switches to a configured language: loads its texts, stores its index in the
    // settings (flushed) and tells every listener. False when it is already
    // current or is not configured.
    bool changeLanguage(Language language);
    // The same by index; false for an index outside the list or the current one.
    bool changeLanguage(int index);

    // Applies the index stored in the settings (an index outside the list becomes
    // 0) and loads that language's texts when they are not the loaded ones.
    void readSettings();
    // Writes the current index to the settings and flushes them.
    void saveSettings();

    // Calls every listener, in registration order.
    void onLanguageChanged();
    // Adds a listener unless it is null or already registered.
    void registerLocalized(ILocalized* listener);
    // Removes a listener, keeping the order of the others; nothing when it is not registered.
    void unregisterLocalized(ILocalized* listener);
    int getListenerCount() const { return listeners_.count(); }

    const std::string& getSettingsKey() const { return settingsKey_; }
    DataFormat getDataFormat() const { return dataFormat_; }

private:
    Localization() = default;
    void parseText(const std::string& bytes);
    [[nodiscard]] bool parseJson(const std::string& bytes, const std::string& fileName);

    List<Language> languages_;
    List<std::string> fileNames_;
    std::string settingsKey_ = kDefaultSettingsKey;
    int currentIndex_ = 0;
    int loadedIndex_ = -1;  // whose texts are in texts_; -1 for none
    DataFormat dataFormat_ = DataFormat::Text;
    // Key to text, for both formats (the JSON members are copied in at load).
    std::map<std::string, std::string> texts_;
    List<ILocalized*> listeners_;
};

}  // namespace pro
