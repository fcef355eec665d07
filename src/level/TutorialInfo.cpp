/*
 * Reads one entry of a level's "tutorials" array into a TutorialInfo and reports faults under
 * their JSON path. init clears the fields, takes kind and placement from the front of "num", the
 * cells from the pairs behind them, and the text from "key", which goes through expandLineBreaks
 * last. Bad numbers are gathered so that several can be reported at once, while a wrong type or
 * size ends the reading.
 */
#include "level/TutorialInfo.h"

#include "level/CellInfo.h"
#include "level/JsonRead.h"

void TutorialInfo::expandLineBreaks(std::string& s) {
    // Two characters replace two, so the length never changes. Testing i + 1 against the size
    // covers an empty text and a lone backslash at the end.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '\\' && s[i + 1] == 'n') {
            s[i] = '\r';
            s[i + 1] = '\n';
            ++i;
        }
    }
}

// Resetting first lets an object be filled again. After a false result some fields may already be
// set, so the step should not be used.
bool TutorialInfo::init(int index, const rapidjson::Value& value, LevelReport& report) {
    kind = 0;
    cells.clear();
    textPlacement = 1;
    text.reset();
    const std::string path = jsonPathIndex("tutorials", index);
    if (!value.IsObject()) {
        report.error(path, "expected a tutorial object, found " + leveljson::describe(value));
        return false;
    }
    const leveljson::Value* num = leveljson::findMember(value, "num");
    if (!num) return true;  // an empty step
    const std::string numPath = jsonPathKey(path, "num");
    if (!num->IsArray()) {
        report.error(numPath, "expected a flat array [kind, placement, row, column, ...], found " +
                                  leveljson::describe(*num));
        return false;
    }
    const int size = static_cast<int>(num->Size());
    if (size < 2) {
        report.error(numPath, "expected at least the kind and the text placement, found " +
                                  std::to_string(size) + " values");
        return false;
    }
    bool ok = leveljson::readInt((*num)[0], jsonPathIndex(numPath, 0), report, &kind);
    // The read comes before "&& ok" so that a bad kind does not hide a bad placement.
    ok = leveljson::readInt((*num)[1], jsonPathIndex(numPath, 1), report, &textPlacement) && ok;
    if (size % 2 != 0)
        report.warning(numPath, "has an odd number of values; the last one is not a cell and is ignored");
    if ((size - 2) / 2 > kMaxCells) {
        report.error(numPath, "lists " + std::to_string((size - 2) / 2) + " cells; a step shows at most " +
                                  std::to_string(kMaxCells) + ", the cells of the grid");
        return false;
    }
    cells.setSize((size - 2) / 2);
    // With 7 values the pairs start at 2 and 4, and the value at 6 is left over, as warned above.
    for (int i = 2; i + 1 < size; i += 2) {
        int row = 0, col = 0;
        const bool rowOk =
            leveljson::readInt((*num)[i], jsonPathIndex(numPath, i), report, &row, 0, kBoardRows - 1);
        const bool colOk =
            leveljson::readInt((*num)[i + 1], jsonPathIndex(numPath, i + 1), report, &col, 0, kBoardCols - 1);
        if (rowOk && colOk) {
            cells.add({row, col});
        } else {
            ok = false;
        }
    }
    const leveljson::Value* key = leveljson::findMember(value, "key");
    const std::string keyPath = jsonPathKey(path, "key");
    if (!key) {
        report.error(keyPath, "missing: a tutorial step with \"num\" needs its text in \"key\"");
        return false;
    }
    if (!key->IsString()) {
        report.error(keyPath, "expected a string, found " + leveljson::describe(*key));
        return false;
    }
    // Counted in bytes before the line breaks are expanded, which leaves the count the same.
    if (key->GetStringLength() > kMaxTextLength) {
        report.error(keyPath, "is " + std::to_string(key->GetStringLength()) +
                                  " bytes long; a step's text holds at most " +
                                  std::to_string(kMaxTextLength));
        return false;
    }
    text = std::string(key->GetString(), key->GetStringLength());
    expandLineBreaks(*text);
    return ok;
}
