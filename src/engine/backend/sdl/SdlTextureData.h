// What the desktop renderers hang off a Texture2D (Texture2D::setBackendData):
// their own copy of the pixels, tagged with the renderer that made it so that a
// texture drawn by a second renderer (a new window, the benchmark's second pass)
// is uploaded again instead of being mistaken for one of its own.
#pragma once

#include <memory>

#include "engine/Texture2D.h"

namespace engine {

struct SdlTextureData {
    virtual ~SdlTextureData() = default;
    const void* owner = nullptr;  // the renderer state that made this copy
};

// The texture's copy made by `owner`, or null.
template <typename T>
T* findTextureData(const Texture2D* texture, const void* owner) {
    const std::shared_ptr<void>& data = texture->getBackendData();
    if (!data) return nullptr;
    // Only the desktop renderers set backend data, always through attachTextureData.
    auto* base = static_cast<SdlTextureData*>(data.get());
    return base->owner == owner ? dynamic_cast<T*>(base) : nullptr;
}

// Replaces the texture's backend data with `data` (freeing any older copy).
template <typename T>
T* attachTextureData(const Texture2D* texture, std::shared_ptr<T> data) {
    T* raw = data.get();
    std::shared_ptr<SdlTextureData> base = std::move(data);
    texture->setBackendData(std::static_pointer_cast<void>(base));
    return raw;
}

}  // namespace engine
