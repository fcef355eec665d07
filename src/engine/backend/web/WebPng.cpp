// Pictures in the browser build: the libpng calls of the engine's loader
// (compat/png.h) answered by stb_image from Debian's libstb-dev.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#include <stb/stb_image.h>

namespace {

// Keeps at most 63 characters of the reason, the room message has beside its terminator.
void fail(png_imagep image, const char* why) {
    std::snprintf(image->message, sizeof image->message, "%s", why ? why : "unreadable picture");
    image->warning_or_error = 2;
}

}  // namespace

int png_image_begin_read_from_file(png_imagep image, const char* path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info(path, &width, &height, &channels)) {
        fail(image, stbi_failure_reason());
        return 0;
    }
    image->width = png_uint_32(width);
    image->height = png_uint_32(height);
    // This copy of the path belongs to the image until png_image_free(); finishing the read does
    // not release it, even on failure.
    image->opaque = new std::string(path);
    return 1;
}

int png_image_finish_read(png_imagep image, const void* background, void* buffer, int32_t row_stride,
                          void* colormap) {
    if (!image->opaque || background || colormap || image->format != PNG_FORMAT_RGBA) {
        fail(image, "only a whole RGBA read is supported");
        return 0;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Opens the file again, since the header step kept just its path. The final 4 makes stb_image
    // expand any channel layout to RGBA.
    stbi_uc* pixels =
        stbi_load(static_cast<std::string*>(image->opaque)->c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        fail(image, stbi_failure_reason());
        return 0;
    }
    // The caller sized its buffer from the header's dimensions, so a larger picture would be
    // copied past its end.
    if (png_uint_32(width) != image->width || png_uint_32(height) != image->height) {
        stbi_image_free(pixels);
        fail(image, "the file changed size since its header was read");
        return 0;
    }
    const size_t row = size_t(width) * 4;
    // For a picture 100 pixels wide a row is 400 bytes: row_stride 0 packs rows 400 apart, while
    // 512 leaves 112 bytes untouched after each.
    const size_t stride = row_stride > 0 ? size_t(row_stride) : row;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<unsigned char*>(buffer) + y * stride, pixels + y * row, row);
    stbi_image_free(pixels);
    return 1;
}

void png_image_free(png_imagep image) {
    delete static_cast<std::string*>(image->opaque);
    // Clearing the pointer makes a second call harmless and a later finish fail cleanly.
    image->opaque = nullptr;
}
