// Feeds arbitrary bytes to the settings store as its file: the store must start
// (from the file, from what it could keep, or from defaults with the file set
// aside) and never crash; what it then saves must load back cleanly and save to
// the very same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../FuzzSupport.h"
#include "engine/SettingsStore.h"

namespace {

std::string readAll(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzsupport::setUp() + "/settings.json";
    fuzzsupport::writeFile(path, data, size);
    {
        engine::SettingsStore store(path);
        const bool setAside = !store.lastDamagedCopy().empty();
        if (setAside != !store.lastLoadProblem().empty()) std::abort();  // every problem moves the file
        if (setAside) ::unlink(store.lastDamagedCopy().c_str());
        store.setIntegerForKey("fuzz", 1);
        if (!store.flush()) std::abort();
    }
    const std::string saved = readAll(path);
    {
        engine::SettingsStore again(path);
        if (!again.lastLoadProblem().empty() || again.getIntegerForKey("fuzz", 0) != 1) std::abort();
        again.setIntegerForKey("fuzz", 1);
        if (!again.flush()) std::abort();
    }
    if (readAll(path) != saved) std::abort();
    ::unlink(path.c_str());
    return 0;
}
