// The last-resort renderer: SDL's own software renderer drawing the engine's
// triangles into a picture in memory, for machines where no OpenGL ES 2 context
// can be had (and for the benchmark's comparison). It is 15 to 20 times slower
// than GL ES 2 on Mesa's software rasteriser, so whoever picks it says so.
//
// Differences from the GL ES 2 renderer, all confined to rare cases:
//  - blend functions without an SDL equivalent take the nearest built-in mode
//    (premultiplied alpha draws as straight alpha), and additive or multiplying
//    blends apply to upright rectangles only (sprites and layers that are not
//    rotated or flipped): SDL blends other triangles with straight alpha;
//  - clipping is composed on the CPU: the stencil shapes are drawn into the
//    picture, turned into a mask (alpha above the threshold; a threshold of 1
//    or more takes the shapes' whole geometry), and when the clip closes every
//    pixel outside the mask gets back what it showed before the clip began.
//
// The renderer owns the picture (getSurface) and the SDL renderer drawing into
// it; SdlWindow copies the picture to the window. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class SdlSoftwareRenderer : public Renderer {
public:
    struct Stats {
        int drawCalls = 0;       // SDL_RenderGeometry calls in the last frame
        int triangles = 0;       // triangles handed in during the last frame
        int textureUploads = 0;  // textures converted during the last frame
    };

    // Draws into a picture of that many pixels; null (and logged) when SDL cannot.
    static std::unique_ptr<SdlSoftwareRenderer> create(int pixelsWide, int pixelsHigh);
    ~SdlSoftwareRenderer() override;
    SdlSoftwareRenderer(const SdlSoftwareRenderer&) = delete;
    SdlSoftwareRenderer& operator=(const SdlSoftwareRenderer&) = delete;

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const BlendFunc& blend) override;
    void beginStencil() override;
    void beginClippedContent(float alphaThreshold, bool inverted) override;
    void endClip() override;

    // The picture drawn so far (ARGB8888); valid until the renderer is destroyed.
    SDL_Surface* getSurface() const { return surface_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The picture as RGBA8, top row first, alpha forced opaque.
    [[nodiscard]] bool readPixels(std::vector<uint8_t>* rgba, int* width, int* height);
    const Stats& stats() const { return stats_; }

    struct Shared;  // what textures freed after the renderer need to know

private:
    SdlSoftwareRenderer() = default;
    bool init(int pixelsWide, int pixelsHigh);

    struct Shape {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
    };
    struct Clip {
        bool nested = false;           // opened inside another clip's stencil
        bool open = false;             // its content is being drawn
        std::vector<uint32_t> before;  // the picture when the clip began
        std::vector<uint8_t> mask;     // 1 where the content shows
        std::vector<Shape> shapes;     // recorded stencil
    };

    SDL_Texture* textureFor(const Texture2D* texture);
    void toSdlVertices(const Vertex* vertices, int count, std::vector<SDL_Vertex>* out) const;
    void copyPicture(std::vector<uint32_t>* out) const;
    void whiteCoordinates(std::vector<SDL_Vertex>* vertices) const;
    static void orderQuads(std::vector<SDL_Vertex>* vertices);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* white_ = nullptr;  // one white pixel: how solid colour is drawn
    std::shared_ptr<Shared> shared_;
    int width_ = 0;
    int height_ = 0;
    float toPixelX_ = 1.0f;  // design points to pixels
    float toPixelY_ = 1.0f;
    float designHeight_ = 720.0f;
    std::vector<Clip> clips_;
    int recording_ = -1;
    std::vector<SDL_Vertex> scratch_;
    Stats stats_;
};

}  // namespace engine
