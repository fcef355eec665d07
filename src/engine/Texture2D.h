// A picture the renderer can draw. File textures know their size from the file
// header at once and decode their pixels only when someone asks (the headless
// backend never does). Pixels are RGBA8, top row first, not premultiplied
// (straight alpha), so whatever draws them blends with
// BlendFunc::ALPHA_NON_PREMULTIPLIED. One texture pixel is one design point.
//
// Textures are reference counted like nodes; the TextureCache keeps file
// textures alive until they are removed from it.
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
    // A texture made in memory (rendered text, generated pictures). `rgba` holds
    // width * height * 4 bytes, or nothing at all for a texture whose size is known
    // but whose pixels are not (a rasterizer that only measures); backends draw
    // such a texture as transparent. Null (and logged) for any other length.
    static Texture2D* createFromPixels(int width, int height, std::vector<uint8_t> rgba);
    // The process-wide stand-in for a missing picture: a magenta and white
    // checker of kPlaceholderSize pixels square, made in memory once. Never freed.
    static Texture2D* getPlaceholder();
    static constexpr int kPlaceholderSize = 64;
    bool isPlaceholder() const { return this == getPlaceholder(); }

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    const std::string& getPath() const { return path_; }

    // RGBA8 pixels, decoded on first use for file textures; empty when decoding
    // fails (logged once with the path) or when the texture was made without pixels.
    const std::vector<uint8_t>& getPixels() const;
    // Replaces the pixels (and size); the same lengths as createFromPixels are
    // accepted. False (logged, texture unchanged) for a wrong length.
    bool setPixels(int width, int height, std::vector<uint8_t> rgba);
    // Bumped whenever the pixels change, so backends know to upload again.
    uint64_t getVersion() const { return version_; }
    // A backend that has its own copy of the pixels (uploaded to the GPU) lets go
    // of the decoded ones of a file texture: the next getPixels() decodes the file
    // again. Textures made in memory, and file textures whose pixels were replaced,
    // keep theirs (they have no file to come back from).
    void releasePixelCopy() const;

    // Whatever the backend keeps for this texture (a GPU texture); set on first draw.
    void setBackendData(std::shared_ptr<void> data) const { backendData_ = std::move(data); }
    const std::shared_ptr<void>& getBackendData() const { return backendData_; }

private:
    ENGINE_ALLOW_CREATE;
    Texture2D() = default;
    bool init() { return true; }

    std::string path_;
    std::string fullPath_;  // file-system path of a file texture, for the late decode
    int width_ = 0;
    int height_ = 0;
    mutable bool decoded_ = false;
    bool replaced_ = false;  // setPixels has run: the pixels are no longer the file's
    mutable std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    mutable std::shared_ptr<void> backendData_;
};

// Textures by resource path, loaded once. The cache holds a reference to each
// texture; removing one only drops that reference, so sprites still showing it
// keep it alive.
class TextureCache {
public:
    static TextureCache* getInstance();
    // The cached texture, loading it on first use; null when it cannot be loaded
    // (logged by Texture2D::createFromFile; a later call tries again).
    Texture2D* addImage(const std::string& resourcePath);
    Texture2D* getTextureForKey(const std::string& resourcePath) const;
    void removeTextureForKey(const std::string& resourcePath);
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
