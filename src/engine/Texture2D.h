// A picture the renderer can draw. File textures know their size from the file
// header at once and decode their pixels only when someone asks (the headless
// backend never does). Pixels are RGBA8, top row first, not premultiplied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // A texture of a PNG found by resource path; null when the file is missing or
    // is not a readable PNG (logged once with the path).
    static Texture2D* createFromFile(const std::string& resourcePath);
    // A texture made in memory (rendered text, generated pictures).
    static Texture2D* createFromPixels(int width, int height, std::vector<uint8_t> rgba);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    const std::string& getPath() const { return path_; }

    // RGBA8 pixels, decoded on first use for file textures; empty when decoding fails.
    const std::vector<uint8_t>& getPixels() const;
    // Replaces the pixels (and size) of an in-memory texture.
    void setPixels(int width, int height, std::vector<uint8_t> rgba);
    // Bumped whenever the pixels change, so backends know to upload again.
    uint64_t getVersion() const { return version_; }

    // Whatever the backend keeps for this texture (a GPU texture); set on first draw.
    void setBackendData(std::shared_ptr<void> data) const { backendData_ = std::move(data); }
    const std::shared_ptr<void>& getBackendData() const { return backendData_; }

private:
    ENGINE_ALLOW_CREATE;
    Texture2D() = default;
    bool init() { return true; }

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    mutable bool decoded_ = false;
    mutable std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    mutable std::shared_ptr<void> backendData_;
};

// Textures by resource path, loaded once.
class TextureCache {
public:
    static TextureCache* getInstance();
    // The cached texture, loading it on first use; null when it cannot be loaded.
    Texture2D* addImage(const std::string& resourcePath);
    Texture2D* getTextureForKey(const std::string& resourcePath) const;
    void removeTextureForKey(const std::string& resourcePath);
    void removeAllTextures();

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
