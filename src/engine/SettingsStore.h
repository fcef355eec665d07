// The persistent key-value settings store: sound switches, the language, the
// player's progress and wallet all live here. Values are typed; a getter returns
// its default when the key is absent or holds a value of another type (an int is
// not a float, a float is not a double). Setters change the in-memory copy at
// once; nothing reaches the disk until flush().
//
// The file is JSON, UTF-8, written whole on every flush:
//
//   {
//     "format": "glimmerby-settings",
//     "version": 1,
//     "values": {
//       "musicon":   {"type": "bool",   "value": true},
//       "coin":      {"type": "int",    "value": 500},
//       "volume":    {"type": "float",  "value": 0.5},
//       "ratio":     {"type": "double", "value": 0.25},
//       "lasttime":  {"type": "string", "value": "1700000000"},
//       "time_rate": {"type": "data",   "value": "AAECAw=="}
//     }
//   }
//
// "data" values are raw bytes in standard base64 with padding. Non-finite floats
// are written as NaN / Infinity / -Infinity so that they read back as they were.
//
// A flush writes "<path>.tmp" beside the file, syncs it, renames it over the file
// and syncs the directory, so a crash leaves either the old file or the new one.
// A file that cannot be read or parsed is renamed to "<path>.damaged-<n>" (the
// lowest free n), the problem is logged and kept in lastLoadProblem(), and the
// store starts from defaults; entries that are individually broken are dropped
// the same way while the good ones are kept and written back at once. When the
// file cannot be set aside the store refuses to flush, so that a good file we
// merely failed to read is never overwritten.
//
// Main thread only. Until a path is set the store is in memory only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
public:
    // The game's store; it has no path until the start-up sets one.
    static SettingsStore* getInstance();

    // A store on its own (tests, tools). An empty path keeps it in memory only.
    explicit SettingsStore(std::string path = {});
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Switches to another file and loads it. Unflushed changes of the previous
    // file are flushed to it first (or, with no previous path, dropped with a
    // warning). Setting the current path again does nothing.
    void setPath(const std::string& path);
    const std::string& getPath() const { return path_; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    void setFloatForKey(const std::string& key, float value);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    void setDoubleForKey(const std::string& key, double value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;
    void setStringForKey(const std::string& key, const std::string& value);
    // Raw bytes; empty when the key is absent or holds another type.
    std::vector<uint8_t> getDataForKey(const std::string& key) const;
    void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteValueForKey(const std::string& key);

    // Writes every value to the file. False (and logged) when there is no path,
    // the file cannot be written, or a damaged file could not be set aside; the
    // values stay in memory either way.
    [[nodiscard]] bool flush();

    // What went wrong with the last load, in words; empty when it was clean (a
    // missing file is clean: first start).
    const std::string& lastLoadProblem() const { return loadProblem_; }
    // Where the last damaged file was moved; empty when none was.
    const std::string& lastDamagedCopy() const { return damagedCopy_; }

    // Test seam: while the hook is set and returns true, a flush stops after the
    // temporary file is written and synced but before it replaces the settings
    // file, leaving the disk as a crash at that moment would, and returns false.
    static void setInterruptBeforeRenameForTesting(std::function<bool()> hook);

private:
    using Value = std::variant<bool, int, float, double, std::string, std::vector<uint8_t>>;

    void load();
    // Renames the file at the path to the next free "<path>.damaged-<n>"; outcome
    // ends the log line ("starting from defaults").
    [[nodiscard]] bool setDamagedFileAside(const std::string& problem,
                                           const char* outcome = "starting from defaults");
    std::string serialize(bool* ok) const;
    void set(const std::string& key, Value value);
    template <typename T>
    const T* find(const std::string& key) const;

    std::string path_;
    std::map<std::string, Value> values_;
    std::string loadProblem_;
    std::string damagedCopy_;
    bool dirty_ = false;
    // A file is at the path that we could neither read nor move away.
    bool mustNotOverwrite_ = false;
    bool warnedNoPath_ = false;
};

}  // namespace engine
