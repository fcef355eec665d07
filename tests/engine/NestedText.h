// Text that nests `depth` levels deep: open repeated, inner once, close repeated
// ("[[[]]]", or "{\"a\":{\"a\":0}}"), for readers that must survive deep files.
#pragma once

#include <string>

namespace enginetest {

inline std::string nestedText(size_t depth, const std::string& open, const std::string& inner,
                              const std::string& close) {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace enginetest
