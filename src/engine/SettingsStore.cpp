/*
 * Holds typed settings in a map in memory and saves them as one JSON file in which each value
 * carries a type tag. load() reads and checks the whole file when a store gets its path. Setters
 * and deletions then change the map and set dirty_, and nothing is saved until flush(), which
 * setPath() also calls before leaving a file with unsaved changes. A file that cannot be used is
 * renamed to a numbered copy beside it; if that fails, mustNotOverwrite_ makes flush() refuse
 * until the next load().
 */
#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

// serialize() writes this name and the version below, and load() demands an exact match of both.
// Changing either makes existing files count as damaged, so they are set aside and their values
// are not loaded.
constexpr const char* kFormatName = "glimmerby-settings";
constexpr int kFormatVersion = 1;
// More damaged copies than this means something keeps breaking the file; we stop
// inventing names rather than loop.
constexpr int kMaxDamagedCopies = 1000;

// A function-local static is built on first use, so the hook is ready however early a store is
// created. One hook serves all stores in the process.
std::function<bool()>& interruptBeforeRenameHook() {
    static std::function<bool()> hook;
    return hook;
}

// Copies the text at once, because a later strerror call may overwrite its buffer.
std::string errnoText(int err) { return std::strerror(err); }

// ---- base64 (standard alphabet, '=' padding) ----

constexpr char kBase64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four digits of six bits each. "Man" gives "TWFu", "Ma" gives "TWE=" and "M"
// gives "TQ==". Empty input gives an empty string.
std::string base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kBase64Chars[(n >> 18) & 63];
        out += kBase64Chars[(n >> 12) & 63];
        out += kBase64Chars[(n >> 6) & 63];
        out += kBase64Chars[n & 63];
    }
    // 0, 1 or 2 bytes are left. They are placed at the top of the 24 bits as in a full group, so
    // the missing low bits are zero.
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t n = uint32_t(bytes[i]) << 16;
        out += kBase64Chars[(n >> 18) & 63];
        out += kBase64Chars[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += kBase64Chars[(n >> 18) & 63];
        out += kBase64Chars[(n >> 12) & 63];
        out += kBase64Chars[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Returns -1 for anything outside the alphabet, including '=', which is how base64Decode refuses
// padding in the wrong place.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: whole groups of four, padding only at the very end.
bool base64Decode(const char* text, size_t length, std::vector<uint8_t>* out) {
    // A length of 0 passes and decodes to no bytes, so an empty data value survives saving and
    // loading. When decoding fails further down, out may hold a partial result that the caller
    // must discard.
    if (length % 4 != 0) return false;
    out->clear();
    out->reserve(length / 4 * 3);
    for (size_t i = 0; i < length; i += 4) {
        const bool last = i + 4 == length;
        int pad = 0;
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d = 0;
            // A group needs at least two digits to yield one byte, so '=' counts as padding only
            // in the third and fourth places. In "T===" the second character falls through to
            // base64Digit and is refused.
            if (c == '=' && last && k >= 2) {
                ++pad;
            } else {
                if (pad > 0) return false;  // a digit after padding
                d = base64Digit(c);
                if (d < 0) return false;
            }
            // Padding shifts in six zero bits, so n is 24 bits wide in every case. "TQ==" gives 19
            // << 18 | 16 << 12 = 0x4D0000, and with pad at 2 only the top byte, 0x4D, is stored.
            n = (n << 6) | uint32_t(d);
        }
        out->push_back(uint8_t(n >> 16));
        if (pad < 2) out->push_back(uint8_t(n >> 8));
        if (pad < 1) out->push_back(uint8_t(n));
    }
    return true;
}

// Narrowing a finite double beyond the float range is undefined; such an entry is broken.
bool fitsFloat(double d) { return !std::isfinite(d) || std::fabs(d) <= double(FLT_MAX); }

// ---- files ----

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For a file directly under the root, substr(0, 0) would give an empty name, which cannot be
    // opened.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A rename is only durable once the directory entry is on disk.
void syncDirectoryOf(const std::string& path) {
    const std::string dir = directoryOf(path);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing is best effort: by now the rename has happened, so no failure here is reported to
    // the caller.
    if (fd < 0) return;
    // Some file systems cannot sync a directory (EINVAL); the rename itself stands.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        logWarning("settings: cannot sync directory \"%s\": %s", dir.c_str(), errnoText(errno).c_str());
    }
    ::close(fd);
}

// load() acts on the difference: Missing starts with no values, NotAFile leaves the path alone,
// and Failed tries to move the file aside.
enum class ReadResult { Ok, Missing, NotAFile, Failed };

// On NotAFile and Failed, error receives a phrase that continues a sentence beginning with the
// path, as load() and setDamagedFileAside() build it. On Missing it is left untouched.
ReadResult readWholeFile(const std::string& path, std::string* out, std::string* error) {
    // O_NONBLOCK so that a FIFO at the path cannot hang the start-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a file stands where a directory of the path should; nothing is there.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        *error = "cannot be opened: " + errnoText(errno);
        return ReadResult::Failed;
    }
    // Opening a directory for reading succeeds, so the kind has to be checked here. Asking the
    // open descriptor rather than the path makes sure the answer is about the very file that is
    // read next.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = "is not a regular file";
        ::close(fd);
        return ReadResult::NotAFile;
    }
    out->clear();
    char buf[16384];
    for (;;) {
        // A read may return less than the buffer holds; only 0 means the end of the file.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any data was read, so the same read is simply tried again.
            if (errno == EINTR) continue;
            *error = "cannot be read: " + errnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        out->append(buf, size_t(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// Loops because write may accept only part of the bytes. On failure errno is still that of the
// write, and the caller puts it in its message.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Write beside, sync, rename over, sync the directory: a crash at any point leaves
// either the complete old file or the complete new one.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    // The temporary file sits in the same directory because rename cannot cross file systems.
    // O_TRUNC below discards what an interrupted earlier save may have left in it.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot create \"" + tmp + "\": " + errnoText(errno);
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents. The message is built before close and unlink, which may
    // change errno.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        *error = "cannot write \"" + tmp + "\": " + errnoText(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // Some file systems report a failed write only on close, so the old file is not replaced until
    // this succeeds.
    if (::close(fd) != 0) {
        *error = "cannot write \"" + tmp + "\": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    const auto& hook = interruptBeforeRenameHook();
    // An empty std::function throws when called, hence the first test. A hook that returns false
    // lets the save go on.
    if (hook && hook()) {
        *error = "write interrupted before the rename";
        return false;  // the temporary file stays, as after a crash
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot replace \"" + path + "\": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // From here on the save counts as done, even if syncing the directory fails.
    syncDirectoryOf(path);
    return true;
}

}  // namespace

SettingsStore* SettingsStore::getInstance() {
    static SettingsStore instance;
    return &instance;
}

// The path is moved into the member first, and load() reads path_, not the emptied parameter.
SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) { load(); }

// Affects every store in the process until replaced; passing an empty function removes the hook.
void SettingsStore::setInterruptBeforeRenameForTesting(std::function<bool()> hook) {
    interruptBeforeRenameHook() = std::move(hook);
}

// Setting the current path again does nothing: the file is not read again and unsaved changes
// stay. For a new path, the old values must be flushed before path_ changes, since flush() writes
// to path_ and load() clears the map.
void SettingsStore::setPath(const std::string& path) {
    if (path == path_) return;
    if (dirty_) {
        if (!path_.empty()) {
            if (!flush()) logWarning("settings: unsaved changes to \"%s\" are lost", path_.c_str());
        } else {
            // Values set without a path are not carried over to the new file, because load()
            // starts from an empty map.
            logWarning("settings: %zu value(s) set before a settings file was chosen are dropped",
                       values_.size());
        }
    }
    path_ = path;
    load();
}

// Null means that the key is absent or that its value has another type. There is no conversion: a
// key stored as int 5 and read with getFloatForKey gives the caller's default. The pointer refers
// into the map, so the getters copy from it at once.
template <typename T>
const T* SettingsStore::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

// Replaces an earlier value whatever its type, and marks the store dirty even when the new value
// equals the old one.
void SettingsStore::set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    dirty_ = true;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const bool* v = find<bool>(key);
    return v ? *v : defaultValue;
}
// The setters name the variant alternative explicitly, so the stored type, and with it the tag in
// the file, follows from the method called and not from overload resolution.
void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(std::in_place_type<bool>, value));
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const int* v = find<int>(key);
    return v ? *v : defaultValue;
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(std::in_place_type<int>, value));
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) const {
    const float* v = find<float>(key);
    return v ? *v : defaultValue;
}
void SettingsStore::setFloatForKey(const std::string& key, float value) {
    set(key, Value(std::in_place_type<float>, value));
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    const double* v = find<double>(key);
    return v ? *v : defaultValue;
}
void SettingsStore::setDoubleForKey(const std::string& key, double value) {
    set(key, Value(std::in_place_type<double>, value));
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : defaultValue;
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Value(std::in_place_type<std::string>, value));
}

// An absent key and a stored empty vector look the same to the caller.
std::vector<uint8_t> SettingsStore::getDataForKey(const std::string& key) const {
    const auto* v = find<std::vector<uint8_t>>(key);
    return v ? *v : std::vector<uint8_t>();
}
void SettingsStore::setDataForKey(const std::string& key, const std::vector<uint8_t>& value) {
    set(key, Value(std::in_place_type<std::vector<uint8_t>>, value));
}

// Deleting a key that is not there leaves the store unchanged and does not make it dirty.
void SettingsStore::deleteValueForKey(const std::string& key) {
    if (values_.erase(key) != 0) dirty_ = true;
}

// Builds the whole file in memory. The text is returned even when ok is false and may then be cut
// short, so the caller must test ok first. The writer's NaN and infinity flag goes with the one
// load() gives the parser: without the pair, such a value could not be saved and read back.
std::string SettingsStore::serialize(bool* ok) const {
    rapidjson::StringBuffer buffer;
    // Compact: the file is for the game; tools that show it can pretty-print.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        w(buffer);
    bool good = w.StartObject();
    good = good && w.Key("format") && w.String(kFormatName);
    good = good && w.Key("version") && w.Int(kFormatVersion);
    good = good && w.Key("values") && w.StartObject();
    // The map is ordered by key, so equal contents give the same text whatever order they were set
    // in.
    for (const auto& [key, value] : values_) {
        if (!good) break;
        // The length is passed so that a key containing a zero byte is written whole; load() reads
        // keys and strings by length too.
        good = w.Key(key.data(), rapidjson::SizeType(key.size())) && w.StartObject();
        // JSON has one kind of number, so the tag is what tells a float 1 from a double 1. A new
        // alternative in Value needs a branch below and a matching one in load().
        good = good && w.Key("type");
        if (const bool* b = std::get_if<bool>(&value)) {
            good = good && w.String("bool") && w.Key("value") && w.Bool(*b);
        } else if (const int* i = std::get_if<int>(&value)) {
            good = good && w.String("int") && w.Key("value") && w.Int(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            // A float widened to double prints with enough digits to come back exact.
            good = good && w.String("float") && w.Key("value") && w.Double(double(*f));
        } else if (const double* d = std::get_if<double>(&value)) {
            good = good && w.String("double") && w.Key("value") && w.Double(*d);
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            good = good && w.String("string") && w.Key("value") &&
                   w.String(s->data(), rapidjson::SizeType(s->size()));
        } else if (const auto* data = std::get_if<std::vector<uint8_t>>(&value)) {
            // Arbitrary bytes are not valid text for a JSON string, so they are stored as base64.
            const std::string text = base64Encode(*data);
            good = good && w.String("data") && w.Key("value") &&
                   w.String(text.data(), rapidjson::SizeType(text.size()));
        }
        good = good && w.EndObject();
    }
    good = good && w.EndObject() && w.EndObject();
    *ok = good;
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';
    return text;
}

// Starts from a clean state, so whatever was known about a previous path is forgotten. values_ is
// filled only after the file's outer structure has passed; any earlier return leaves it empty, and
// getters then give their defaults.
void SettingsStore::load() {
    values_.clear();
    loadProblem_.clear();
    damagedCopy_.clear();
    dirty_ = false;
    mustNotOverwrite_ = false;
    warnedNoPath_ = false;
    if (path_.empty()) return;

    std::string bytes;
    std::string error;
    switch (readWholeFile(path_, &bytes, &error)) {
        case ReadResult::Missing:
            return;  // first start
        case ReadResult::NotAFile:
            // A directory or device is not ours to move; just leave it alone.
            mustNotOverwrite_ = true;
            loadProblem_ = "settings path \"" + path_ + "\" " + error + "; settings will not be saved";
            logError("%s", loadProblem_.c_str());
            return;
        // Renaming needs rights on the directory, not on the file, so a file that cannot be read
        // can often still be moved away.
        case ReadResult::Failed:
            (void)setDamagedFileAside(error);
            return;
        case ReadResult::Ok:
            break;
    }

    // Iterative: the recursive parse took a stack frame per level of nesting, and
    // a file nested a few hundred thousand deep crashed every start before it
    // could be set aside. Now it parses (or is refused) like any other file.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag>(bytes.data(), bytes.size());
    if (doc.HasParseError()) {
        std::string what = rapidjson::GetParseError_En(doc.GetParseError());
        // The parser's message ends with a full stop, which would fall in the middle of the
        // sentence built below.
        if (!what.empty() && what.back() == '.') what.pop_back();
        (void)setDamagedFileAside("is not valid JSON (" + what + " at byte " +
                                  std::to_string(doc.GetErrorOffset()) + ")");
        return;
    }
    if (!doc.IsObject()) {
        (void)setDamagedFileAside("does not hold a JSON object");
        return;
    }
    const auto format = doc.FindMember("format");
    if (format == doc.MemberEnd() || !format->value.IsString() ||
        std::strcmp(format->value.GetString(), kFormatName) != 0) {
        (void)setDamagedFileAside("is not a settings file (\"format\" is missing or wrong)");
        return;
    }
    const auto version = doc.FindMember("version");
    // Any other version is refused, older or newer, and its file is set aside untouched.
    if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kFormatVersion) {
        (void)setDamagedFileAside("has an unsupported \"version\"");
        return;
    }
    const auto values = doc.FindMember("values");
    if (values == doc.MemberEnd() || !values->value.IsObject()) {
        (void)setDamagedFileAside("has no \"values\" object");
        return;
    }

    // Entries are judged one by one: a broken one is noted by key and the rest still load. If a
    // key occurs twice, its last readable entry wins.
    std::map<std::string, Value> loaded;
    std::vector<std::string> broken;
    for (const auto& member : values->value.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& entry = member.value;
        // operator[] requires the member to exist, and HasMember requires an object, so the tests
        // must come in this order.
        const rapidjson::Value* type = entry.IsObject() && entry.HasMember("type") ? &entry["type"] : nullptr;
        const rapidjson::Value* v = entry.IsObject() && entry.HasMember("value") ? &entry["value"] : nullptr;
        bool ok = type && v && type->IsString();
        if (ok) {
            const std::string t = type->GetString();
            // The tag and the kind of JSON value must agree. An "int" of 3000000000 does not fit
            // and fails IsInt, so the entry is broken, while a "float" or "double" written as 1 is
            // accepted.
            if (t == "bool" && v->IsBool()) {
                loaded[key] = Value(std::in_place_type<bool>, v->GetBool());
            } else if (t == "int" && v->IsInt()) {
                loaded[key] = Value(std::in_place_type<int>, v->GetInt());
            } else if (t == "float" && v->IsNumber() && fitsFloat(v->GetDouble())) {
                // Undoes the widening done in serialize(): 0.1f is written as 0.10000000149011612
                // and narrows to 0.1f again.
                loaded[key] = Value(std::in_place_type<float>, float(v->GetDouble()));
            } else if (t == "double" && v->IsNumber()) {
                loaded[key] = Value(std::in_place_type<double>, v->GetDouble());
            } else if (t == "string" && v->IsString()) {
                loaded[key] = Value(std::in_place_type<std::string>, v->GetString(), v->GetStringLength());
            } else if (t == "data" && v->IsString()) {
                std::vector<uint8_t> data;
                ok = base64Decode(v->GetString(), v->GetStringLength(), &data);
                if (ok) loaded[key] = Value(std::in_place_type<std::vector<uint8_t>>, std::move(data));
            } else {
                ok = false;
            }
        }
        if (!ok) broken.push_back(key);
    }

    // Stored before the file is set aside, because the flush below writes values_ and because the
    // readable entries stay usable even if the file cannot be moved.
    values_ = std::move(loaded);
    if (broken.empty()) return;

    // Keep the good entries, but set the whole file aside first so that the broken
    // ones can still be recovered by hand, then write the good ones back.
    std::string problem =
        "has " + std::to_string(broken.size()) + " broken entr" + (broken.size() == 1 ? "y" : "ies") + " (";
    // Names at most five keys; with seven broken entries the list ends in ", ...".
    for (size_t i = 0; i < broken.size() && i < 5; ++i) problem += (i ? ", \"" : "\"") + broken[i] + "\"";
    problem += broken.size() > 5 ? ", ...)" : ")";
    if (setDamagedFileAside(problem, "keeping the readable entries")) {
        // Set before the flush so that, if the flush fails, setPath() still knows there is
        // something to save.
        dirty_ = true;
        (void)flush();  // logged on failure; the values stay in memory and dirty
    }
}

// Expects problem to continue the words "settings file" and the path. True means the path is free
// again for a new file; false means that saving is blocked until the next load().
bool SettingsStore::setDamagedFileAside(const std::string& problem, const char* outcome) {
    const std::string base = path_ + ".damaged-";
    std::string target;
    // Takes the first free number: with copies 1 and 2 present, the file becomes copy 3. The
    // search is needed because rename would silently replace an earlier copy.
    for (int n = 1; n <= kMaxDamagedCopies && target.empty(); ++n) {
        const std::string candidate = base + std::to_string(n);
        // lstat does not follow links, so a dangling link counts as a taken name. Errors other
        // than ENOENT count as taken too, since they do not prove the name is free.
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) target = candidate;
    }
    const bool moved = !target.empty() && ::rename(path_.c_str(), target.c_str()) == 0;
    // Saved at once because building the message below may change errno. It has meaning only when
    // a rename was tried; without a free name the message says so instead.
    const int err = errno;
    if (moved) {
        syncDirectoryOf(path_);
        damagedCopy_ = target;
        loadProblem_ = "settings file \"" + path_ + "\" " + problem + "; moved to \"" + target + "\"";
        logWarning("%s; %s", loadProblem_.c_str(), outcome);
        return true;
    }
    mustNotOverwrite_ = true;
    loadProblem_ = "settings file \"" + path_ + "\" " + problem + "; it could not be moved aside (" +
                   (target.empty() ? std::string("no free name") : errnoText(err)) +
                   ") and will not be overwritten";
    logError("%s", loadProblem_.c_str());
    return false;
}

// Writes whether or not the store is dirty. On any failure the values and dirty_ stay as they are,
// so a later call can try again.
bool SettingsStore::flush() {
    if (path_.empty()) {
        // Warns once per load(), which resets the flag, so that repeated saves without a path do
        // not fill the log.
        if (!warnedNoPath_) logWarning("settings: no settings file chosen; values are kept in memory only");
        warnedNoPath_ = true;
        return false;
    }
    if (mustNotOverwrite_) {
        logWarning("settings: not saving over \"%s\", which could not be read or set aside", path_.c_str());
        return false;
    }
    bool ok = false;
    // Encoding finishes before any file is touched, so a value that cannot be encoded leaves the
    // saved file as it was.
    const std::string text = serialize(&ok);
    if (!ok) {
        logError("settings: cannot encode the values for \"%s\"", path_.c_str());
        return false;
    }
    std::string error;
    if (!writeFileAtomically(path_, text, &error)) {
        logWarning("settings: not saved: %s", error.c_str());
        return false;
    }
    // Cleared only once the new file is in place; clearing it earlier would let setPath() drop
    // unsaved values without a warning.
    dirty_ = false;
    return true;
}

}  // namespace engine
