// Feeds arbitrary bytes to the level text form's converters, both ways: a text
// that converts gives JSON that converts back to the same text's JSON, and a JSON
// level that converts to text comes back as the same document. Nothing converts
// without saying why when it cannot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/LevelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // As the text form: its JSON, in text and back, is the same JSON.
    LevelReport report("fuzz.level");
    std::string json, text, again;
    if (LevelText::toJson(input, &json, report)) {
        if (!LevelText::toText(json, &text, report) || !LevelText::toJson(text, &again, report) ||
            again != json)
            std::abort();
    } else if (!report.hasErrors()) {
        std::abort();  // a refusal must say why
    }

    // As JSON: the text it gives comes back as the same document (a code written
    // as a negative number comes back unsigned, with a warning: the same bits).
    LevelReport jsonReport("fuzz.txt");
    std::string canonical;
    if (LevelText::toText(input, &text, jsonReport)) {
        const bool signedCodes = jsonReport.warningCount() > 0;
        if (!LevelText::toJson(text, &again, jsonReport) ||
            !LevelText::formatJson(input, &canonical, jsonReport) || (again != canonical && !signedCodes))
            std::abort();
    } else if (!jsonReport.hasErrors()) {
        std::abort();
    }
    return 0;
}
