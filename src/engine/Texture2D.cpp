/*
 * Makes textures from PNG files, using libpng's simplified API, or from bytes in memory, and
 * shares file textures by path. A file texture is read in two steps: createFromFile takes the size
 * from the header, and getPixels decodes the picture when first asked. The flag decoded_ links the
 * later steps: releasePixelCopy clears it after dropping the pixels, which sends the next
 * getPixels back to the file. TextureCache sits in front and calls createFromFile for paths it
 * does not hold.
 */
#include "engine/Texture2D.h"

#include <png.h>

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Larger pictures are refused rather than allocated: no atlas page of ours comes near.
constexpr png_uint_32 kMaxSide = 16384;

// A 2 x 3 texture needs 24 bytes, or none at all. The product is taken in size_t because large
// sides would overflow int.
bool validLength(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width < 0 || height < 0) return false;
    return rgba.empty() || rgba.size() == size_t(width) * size_t(height) * 4;
}

// Reads the header of a PNG file; false with a reason when it is not a readable PNG.
bool readPngHeader(const std::string& fullPath, int* width, int* height, std::string* reason) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng expects a zeroed struct with its version set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, fullPath.c_str())) {
        *reason = image.message;
        png_image_free(&image);
        return false;
    }
    // A side of exactly 16384 still passes.
    const bool tooLarge = image.width > kMaxSide || image.height > kMaxSide;
    *width = int(image.width);
    *height = int(image.height);
    png_image_free(&image);
    if (tooLarge) {
        *reason = "picture larger than 16384 pixels a side";
        return false;
    }
    return true;
}

// Decodes a whole PNG file into straight-alpha RGBA8, whatever its colour type and depth.
bool decodePng(const std::string& fullPath, int expectWidth, int expectHeight, std::vector<uint8_t>* out,
               std::string* reason) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, fullPath.c_str())) {
        *reason = image.message;
        png_image_free(&image);
        return false;
    }
    // The texture already reports the size from its header, so pixels of another size would not
    // match the width and height that backends use to read them.
    if (int(image.width) != expectWidth || int(image.height) != expectHeight) {
        png_image_free(&image);
        *reason = "the file changed size since it was first read";
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer length from the format: four
    // bytes a pixel here. libpng converts the file's own layout to it while reading.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. No background colour is given
    // because the alpha channel is kept.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        *reason = image.message;
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    *out = std::move(pixels);
    return true;
}

}  // namespace

Texture2D* Texture2D::createFromFile(const std::string& resourcePath) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(resourcePath);
    if (full.empty()) {
        logWarning("picture '%s' not found", resourcePath.c_str());
        return nullptr;
    }
    int width = 0;
    int height = 0;
    std::string reason;
    if (!readPngHeader(full, &width, &height, &reason)) {
        logWarning("picture '%s' is not a readable PNG: %s", resourcePath.c_str(), reason.c_str());
        return nullptr;
    }
    Texture2D* texture = createObject<Texture2D>();
    texture->path_ = resourcePath;
    texture->fullPath_ = full;
    texture->width_ = width;
    texture->height_ = height;
    return texture;
}

Texture2D* Texture2D::createFromPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (!validLength(width, height, rgba)) {
        logError("texture of %d x %d pixels given %zu bytes", width, height, rgba.size());
        return nullptr;
    }
    Texture2D* texture = createObject<Texture2D>();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    // Set even when rgba is empty, so that getPixels does not try to decode a file this texture
    // does not have.
    texture->decoded_ = true;
    return texture;
}

Texture2D* Texture2D::getPlaceholder() {
    // Made once and never released: it stands in for missing pictures until exit.
    static Texture2D* placeholder = [] {
        constexpr int n = kPlaceholderSize;
        constexpr int square = 8;
        std::vector<uint8_t> rgba(size_t(n) * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Integer division gives the square's column and row. Pixel (10, 3) lies in square
                // (1, 0), sum 1, so it is white; pixel (10, 9) lies in (1, 1), sum 2, so it is
                // magenta.
                const bool magenta = ((x / square) + (y / square)) % 2 == 0;
                uint8_t* p = &rgba[(size_t(y) * n + x) * 4];
                p[0] = 255;
                p[1] = magenta ? 0 : 255;
                p[2] = 255;
                p[3] = 255;
            }
        }
        Texture2D* texture = createFromPixels(n, n, std::move(rgba));
        texture->retain();
        texture->path_ = "<placeholder>";
        return texture;
    }();
    return placeholder;
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (!decoded_) {
        decoded_ = true;  // one attempt only, so a broken file is logged once
        std::string reason;
        if (!decodePng(fullPath_, width_, height_, &pixels_, &reason)) {
            pixels_.clear();
            logWarning("picture '%s' could not be decoded: %s", path_.c_str(), reason.c_str());
        }
    }
    return pixels_;
}

bool Texture2D::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (!validLength(width, height, rgba)) {
        logError("texture '%s' of %d x %d pixels given %zu bytes", path_.c_str(), width, height, rgba.size());
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    decoded_ = true;
    // Keeps releasePixelCopy from dropping these pixels; decoding the file again would bring back
    // the old picture.
    replaced_ = true;
    ++version_;
    return true;
}

void Texture2D::releasePixelCopy() const {
    // A picture that failed to decode stays decoded (and empty), so it is not logged again.
    if (fullPath_.empty() || replaced_ || !decoded_ || pixels_.empty()) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Data pointers taken from getPixels earlier are invalid after this.
    std::vector<uint8_t>().swap(pixels_);
    decoded_ = false;
}

// ---- TextureCache

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& resourcePath) {
    // The key is the path exactly as given, so two spellings of one file load two textures.
    if (Texture2D* cached = getTextureForKey(resourcePath)) return cached;
    Texture2D* texture = Texture2D::createFromFile(resourcePath);
    if (!texture) return nullptr;
    textures_[resourcePath] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& resourcePath) const {
    auto it = textures_.find(resourcePath);
    return it == textures_.end() ? nullptr : it->second.get();
}

// A later addImage of this path reads the file again and makes a separate texture, while frames
// made earlier keep the old one.
void TextureCache::removeTextureForKey(const std::string& resourcePath) { textures_.erase(resourcePath); }

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace engine
