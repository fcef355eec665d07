/*
 * Turns the text of moves into SimMove values and back. parseMoves strips comments, cuts the text
 * at white space and hands each token to parseMove, which tries the wait: and spoon: prefixes
 * before the plain three-part form. The cell of a swipe, tap or spoon goes through parseCell, and
 * moveText then rebuilds its text.
 */
#include "SimMoves.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sim {

namespace {

// The error messages in parseMove spell these limits out as 0..8 and 0..11, so a change here must
// be made there too.
constexpr int kRows = 9;
constexpr int kCols = 12;

bool parseInt(const std::string& s, int* out) {
    // Three digits at most keep v at 999 or below, so it cannot overflow. Signs and blanks are
    // refused, which leaves no way to write a negative row or column.
    if (s.empty() || s.size() > 3) return false;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    *out = v;
    return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : s) {
        if (ch == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last part is added even when empty: "3,4," gives three parts, the third empty, so the
    // callers' size checks count separators exactly.
    parts.push_back(cur);
    return parts;
}

bool parseCell(const std::string& r, const std::string& c, SimMove* out) {
    return parseInt(r, &out->row) && parseInt(c, &out->col) && out->row < kRows && out->col < kCols;
}

}  // namespace

std::string moveText(const SimMove& move) {
    const std::string cell = std::to_string(move.row) + "," + std::to_string(move.col);
    switch (move.kind) {
        case SimMove::Kind::Swipe: {
            const char* letter = move.dir == pro::Direction::Up     ? "U"
                                 : move.dir == pro::Direction::Left ? "L"
                                 : move.dir == pro::Direction::Down ? "D"
                                                                    : "R";
            return cell + "," + letter;
        }
        case SimMove::Kind::Tap:
            return cell + ",T";
        case SimMove::Kind::Spoon:
            return "spoon:" + cell;
        case SimMove::Kind::Wait:
            break;
    }
    // A wait gives back the text it was read with; the number is not printed again from seconds.
    return move.text;
}

bool parseMove(const std::string& token, SimMove* out, std::string* error) {
    SimMove m;
    const auto fail = [&](const char* why) {
        *error = "bad move \"" + token + "\": " + why;
        return false;
    };
    if (token.rfind("wait:", 0) == 0) {
        const std::string num = token.substr(5);
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would make a good number fail.
        errno = 0;
        const double s = std::strtod(num.c_str(), &end);
        // The *end test refuses trailing characters, as in "2s", and isfinite refuses "inf" and
        // "nan", which strtod accepts.
        if (num.empty() || *end != '\0' || errno != 0 || !std::isfinite(s) || s < 0.0)
            return fail("expected wait:S with S game seconds, 0 or more");
        m.kind = SimMove::Kind::Wait;
        m.seconds = s;
        m.text = token;
        *out = m;
        return true;
    }
    if (token.rfind("spoon:", 0) == 0) {
        const std::vector<std::string> p = split(token.substr(6), ',');
        if (p.size() != 2 || !parseCell(p[0], p[1], &m))
            return fail("expected spoon:R,C with R 0..8, C 0..11");
        m.kind = SimMove::Kind::Spoon;
    } else {
        const std::vector<std::string> p = split(token, ',');
        if (p.size() != 3 || !parseCell(p[0], p[1], &m))
            return fail("expected R,C,U|L|D|R|T with R 0..8, C 0..11, spoon:R,C or wait:S");
        if (p[2] == "T") {
            m.kind = SimMove::Kind::Tap;
        } else {
            m.kind = SimMove::Kind::Swipe;
            if (p[2] == "U")
                m.dir = pro::Direction::Up;
            else if (p[2] == "L")
                m.dir = pro::Direction::Left;
            else if (p[2] == "D")
                m.dir = pro::Direction::Down;
            else if (p[2] == "R")
                m.dir = pro::Direction::Right;
            else
                return fail("the third part is one of U, L, D, R (a swipe) or T (a tap)");
        }
    }
    // This drops leading zeros: "03,004,U" is stored as "3,4,U".
    m.text = moveText(m);
    *out = m;
    return true;
}

bool parseMoves(const std::string& text, std::vector<SimMove>* out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream tokens(line);
        std::string tok;
        while (tokens >> tok) {
            SimMove m;
            // Moves read before the bad token stay in *out, so a caller must not use the list
            // after a failure.
            if (!parseMove(tok, &m, error)) return false;
            out->push_back(m);
        }
    }
    return true;
}

}  // namespace sim
