// The part of libpng's simplified reading interface that the engine's picture
// loader calls, answered by stb_image for the browser build, which has no
// libpng of its own. Only the browser build puts this folder on its include
// path; the desktop and headless builds read pictures through libpng itself.
#pragma once

#include <cstddef>
#include <cstdint>

using png_uint_32 = uint32_t;

constexpr int PNG_IMAGE_VERSION = 1;
constexpr png_uint_32 PNG_FORMAT_RGBA = 3;

struct png_image {
    void* opaque = nullptr;  // the file's path while a read is open
    png_uint_32 version = 0;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_uint_32 format = 0;
    png_uint_32 flags = 0;
    png_uint_32 colormap_entries = 0;
    png_uint_32 warning_or_error = 0;
    char message[64] = {};
};
using png_imagep = png_image*;

// Bytes of a whole picture in the format asked for (four a pixel: only RGBA is asked).
#define PNG_IMAGE_SIZE(image) (size_t((image).width) * size_t((image).height) * 4u)

// Reads the header: width and height; 0 with the reason in image->message.
int png_image_begin_read_from_file(png_imagep image, const char* path);
// Decodes the whole picture as RGBA8 into buffer (row_stride 0: packed rows);
// background and colormap are not supported (the engine passes null).
int png_image_finish_read(png_imagep image, const void* background, void* buffer, int32_t row_stride,
                          void* colormap);
void png_image_free(png_imagep image);
