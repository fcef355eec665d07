/*
 * Keeps one language's texts in memory and swaps them when the language changes. init() sets up
 * the list and loads entry 0, after which readSettings() may move to the stored index. Both file
 * formats are parsed into the same key-to-text map, so getString() does not depend on the format.
 * A switch made through changeLanguage() loads the texts, saves the index and then notifies the
 * listeners.
 */
#include "support/Localization.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <memory>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace pro {

namespace {

// Returns a reference to the owning pointer itself, so that getInstance() can fill the slot and
// destroyInstance() can empty it.
std::unique_ptr<Localization>& instanceSlot() {
    static std::unique_ptr<Localization> instance;
    return instance;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Localization* Localization::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new Localization());
    return slot.get();
}

// Texts and listener registrations go with the instance, and pointers obtained earlier from
// getInstance() dangle afterwards.
void Localization::destroyInstance() { instanceSlot().reset(); }

void Localization::init(int count, const Language* languages, const char* const* fileNames, DataFormat format,
                        const std::string& settingsKey) {
    languages_.clear();
    fileNames_.clear();
    if (languages && fileNames) {
        for (int i = 0; i < count; ++i) {
            languages_.add(languages[i]);
            // A null name becomes an empty one, because both lists must stay the same length to
            // share an index.
            fileNames_.add(fileNames[i] ? std::string(fileNames[i]) : std::string());
        }
    }
    dataFormat_ = format;
    settingsKey_ = settingsKey.empty() ? std::string(kDefaultSettingsKey) : settingsKey;
    currentIndex_ = 0;
    // With an empty list loadData(0) returns at once, so this value and the cleared map are what
    // remain. Listeners stay registered across init().
    loadedIndex_ = -1;
    texts_.clear();
    loadData(0);
}

void Localization::loadData(int index) {
    if (index < 0 || index >= fileNames_.count()) return;
    texts_.clear();
    // Set before the read, so a file that fails still counts as loaded and readSettings() does not
    // try it again for the same index.
    loadedIndex_ = index;
    const std::string& fileName = fileNames_[index];
    std::string bytes;
    if (!engine::FileUtils::getInstance()->getContents(fileName, &bytes)) {
        engine::logWarning("localization: cannot read \"%s\"; its texts are empty", fileName.c_str());
        return;
    }
    if (dataFormat_ == DataFormat::Json) {
        if (!parseJson(bytes, fileName)) texts_.clear();
    } else {
        parseText(bytes);
    }
}

void Localization::parseText(const std::string& bytes) {
    size_t pos = 0;
    // A byte-order mark written by some editors is not part of the first key.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        // Steps past the newline; after a last line without one, pos exceeds the size and the loop
        // ends.
        pos = end + 1;
        // Files with CRLF line ends would otherwise leave a carriage return at the end of each
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a line that starts with the slashes is skipped; an indented one holding an equals
        // sign is read as an entry.
        if (line.compare(0, 2, "//") == 0) continue;
        // The first equals sign splits the line, so a value may contain more of them: "title =
        // a=b" gives key "title" and text "a=b". When a key repeats, the later line wins.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        size_t keyBegin = 0;
        size_t keyEnd = eq;
        while (keyBegin < keyEnd && isBlank(line[keyBegin])) ++keyBegin;
        while (keyEnd > keyBegin && isBlank(line[keyEnd - 1])) --keyEnd;
        size_t valueBegin = eq + 1;
        while (valueBegin < line.size() && isBlank(line[valueBegin])) ++valueBegin;
        // Trailing blanks of the value are kept: translators use them on purpose.
        texts_[line.substr(keyBegin, keyEnd - keyBegin)] = line.substr(valueBegin);
    }
}

bool Localization::parseJson(const std::string& bytes, const std::string& fileName) {
    rapidjson::Document doc;
    doc.Parse(bytes.data(), bytes.size());
    if (doc.HasParseError()) {
        engine::logWarning("localization: \"%s\" is not valid JSON at offset %zu: %s; its texts are empty",
                           fileName.c_str(), doc.GetErrorOffset(),
                           rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        engine::logWarning("localization: \"%s\" must hold one JSON object; its texts are empty",
                           fileName.c_str());
        return false;
    }
    // By index: comparing rapidjson's member iterators is ambiguous under C++20.
    const auto first = doc.MemberBegin();
    for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
        const auto& member = first[i];
        // Numbers, nested objects and other non-string members are passed over without rejecting
        // the rest of the file.
        if (!member.value.IsString()) continue;
        // Explicit lengths keep any zero characters inside a JSON string, which a plain C string
        // copy would cut off.
        texts_[std::string(member.name.GetString(), member.name.GetStringLength())] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
    return true;
}

std::string Localization::getString(const std::string& key) {
    // Uses find() rather than operator[], which would add an empty entry for each unknown key.
    const auto it = texts_.find(key);
    return it == texts_.end() ? std::string() : it->second;
}

Language Localization::getCurrentLanguage() const { return getSupportedLanguage(currentIndex_); }

Language Localization::getSupportedLanguage(int index) const {
    if (index < 0 || index >= languages_.count()) return Language::None;
    return languages_[index];
}

bool Localization::changeLanguage(Language language) {
    const int index = languages_.indexOf(language);
    if (index < 0 || index == currentIndex_) return false;
    return changeLanguage(index);
}

bool Localization::changeLanguage(int index) {
    if (index < 0 || index >= languages_.count() || index == currentIndex_) return false;
    // The texts must be in place before listeners run, since they rewrite their labels from them.
    // An unreadable file does not stop the switch: the index still changes and the result is true,
    // with no texts loaded.
    loadData(index);
    currentIndex_ = index;
    saveSettings();
    onLanguageChanged();
    return true;
}

void Localization::readSettings() {
    const int stored = engine::SettingsStore::getInstance()->getIntegerForKey(settingsKey_, 0);
    // With three languages a stored 7 becomes 0. The corrected index is not written back here, and
    // listeners are not told.
    currentIndex_ = (stored < 0 || stored >= languages_.count()) ? 0 : stored;
    if (currentIndex_ != loadedIndex_) loadData(currentIndex_);
}

void Localization::saveSettings() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setIntegerForKey(settingsKey_, currentIndex_);
    (void)store->flush();  // a failed write is logged by the store; the choice stays in memory
}

void Localization::onLanguageChanged() {
    // A listener may unregister itself or another one while we walk: walk a copy
    // and skip whoever has left meanwhile.
    const std::vector<ILocalized*> snapshot(listeners_.begin(), listeners_.end());
    // A listener that registers during the walk is not in the copy, so it is not called for this
    // change.
    for (ILocalized* listener : snapshot)
        if (listeners_.contains(listener)) listener->onLanguageChanged();
}

void Localization::registerLocalized(ILocalized* listener) {
    if (!listener || listeners_.contains(listener)) return;
    listeners_.add(listener);
}

void Localization::unregisterLocalized(ILocalized* listener) { listeners_.remove(listener); }

}  // namespace pro
