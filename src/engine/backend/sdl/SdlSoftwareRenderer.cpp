/*
 * Draws triangles into an ARGB surface through SDL's software renderer, and clips by editing that
 * surface's pixels. beginFrame sets the scale and clears; drawTriangles then either queues
 * geometry or, while recording_ is the index of a clip, stores it as a stencil shape. A clip goes
 * through beginStencil, beginClippedContent and endClip: its shapes become a mask, its content
 * draws unclipped, and the pixels outside the mask are put back at the end. SDL queues its draws,
 * so SDL_RenderFlush must come before the surface's pixels are touched directly.
 */
#include "engine/backend/sdl/SdlSoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/SdlTextureData.h"

namespace engine {

// The renderer holds this by shared_ptr and each SoftTexture by weak_ptr. Its address is also the
// owner tag by which textureFor recognises its own copies.
struct SdlSoftwareRenderer::Shared {
    bool alive = true;
};

namespace {

// One renderer's SDL copy of a Texture2D; version is the texture version it was last uploaded
// from.
struct SoftTexture : SdlTextureData {
    std::weak_ptr<SdlSoftwareRenderer::Shared> renderer;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    ~SoftTexture() override {
        // A Texture2D may outlive the renderer, and destroying its SDL texture then would free it
        // a second time.
        auto r = renderer.lock();
        if (r && r->alive && texture) SDL_DestroyTexture(texture);
    }
};

// The order of the tests matters: a destination of One adds whatever the source factor is, while a
// source of One copies only when the destination is Zero and otherwise falls through to BLEND.
SDL_BlendMode sdlBlend(const BlendFunc& b) {
    using F = BlendFunc::Factor;
    if (b.dst == F::One) return SDL_BLENDMODE_ADD;
    if (b.src == F::DstColor || b.src == F::Zero) return SDL_BLENDMODE_MOD;
    if (b.src == F::One && b.dst == F::Zero) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

uint8_t alphaOf(uint32_t argb) { return uint8_t(argb >> 24); }

}  // namespace

std::unique_ptr<SdlSoftwareRenderer> SdlSoftwareRenderer::create(int pixelsWide, int pixelsHigh) {
    std::unique_ptr<SdlSoftwareRenderer> r(new SdlSoftwareRenderer());
    // The destructor checks each pointer, so a renderer that init left half built can simply be
    // dropped here.
    if (!r->init(pixelsWide, pixelsHigh)) return nullptr;
    return r;
}

bool SdlSoftwareRenderer::init(int pixelsWide, int pixelsHigh) {
    width_ = std::max(1, pixelsWide);
    height_ = std::max(1, pixelsHigh);
    // The format is relied on elsewhere: alphaOf and readPixels pick channels by shifting ARGB8888
    // values, and the row copies count 4 bytes a pixel.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        logError("software renderer: no %dx%d picture: %s", width_, height_, SDL_GetError());
        return false;
    }
    // Makes a blit of the picture to the window a plain copy, whatever alpha the drawing left in
    // it.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        logError("software renderer: %s", SDL_GetError());
        return false;
    }
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!white_) {
        logError("software renderer: %s", SDL_GetError());
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    SDL_UpdateTexture(white_, nullptr, white, 4);
    shared_ = std::make_shared<Shared>();
    return true;
}

SdlSoftwareRenderer::~SdlSoftwareRenderer() {
    if (shared_) shared_->alive = false;  // SDL_DestroyRenderer frees the textures
    // The SDL renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlSoftwareRenderer::beginFrame(const Color4B& clearColor) {
    stats_ = Stats{};
    const Size design = Director::getInstance()->getWinSize();
    // Worked out again each frame from the director's design size. A 960x480 picture of a 1440x720
    // design gives 0.667 on both axes; the axes scale independently, so other proportions stretch.
    toPixelX_ = float(width_) / (design.width > 0 ? design.width : 1.0f);
    toPixelY_ = float(height_) / (design.height > 0 ? design.height : 1.0f);
    designHeight_ = design.height;
    clips_.clear();
    recording_ = -1;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlSoftwareRenderer::endFrame() {
    SDL_RenderFlush(renderer_);
    // Clips still open are dropped without applying their masks, so the next frame starts with an
    // empty stack.
    if (!clips_.empty()) {
        logWarning("software renderer: %d clips left open at the end of the frame", int(clips_.size()));
        clips_.clear();
        recording_ = -1;
    }
}

// Returns this renderer's SDL texture, uploading again when the version has moved on. The version
// is noted before the upload, so a texture that failed gives null without another try until it
// changes. Attaching a new copy replaces one made by another renderer.
SDL_Texture* SdlSoftwareRenderer::textureFor(const Texture2D* texture) {
    auto* soft = findTextureData<SoftTexture>(texture, shared_.get());
    if (soft && soft->version == texture->getVersion()) return soft->texture;
    if (!soft) {
        auto data = std::make_shared<SoftTexture>();
        data->owner = shared_.get();
        data->renderer = shared_;
        soft = attachTextureData(texture, std::move(data));
    }
    soft->version = texture->getVersion();
    if (soft->texture) {
        SDL_DestroyTexture(soft->texture);
        soft->texture = nullptr;
    }
    const std::vector<uint8_t>& pixels = texture->getPixels();
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    // SDL_UpdateTexture reads h rows of w * 4 bytes, so a buffer of any other length is refused.
    if (pixels.empty() || w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h) * 4) return nullptr;
    // RGBA32 names the bytes in memory order: the pixels as they come.
    soft->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!soft->texture) return nullptr;
    SDL_UpdateTexture(soft->texture, nullptr, pixels.data(), w * 4);
    texture->releasePixelCopy();  // SDL keeps its own copy
    SDL_SetTextureScaleMode(soft->texture, SDL_ScaleModeLinear);
    ++stats_.textureUploads;
    return soft->texture;
}

void SdlSoftwareRenderer::toSdlVertices(const Vertex* vertices, int count,
                                        std::vector<SDL_Vertex>* out) const {
    out->resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& s = (*out)[size_t(i)];
        // Design y runs up and picture y runs down: with a design height of 720 and a factor of
        // 0.5, y 720 lands on row 0 and y 0 on row 360.
        s.position = {v.position.x * toPixelX_, (designHeight_ - v.position.y) * toPixelY_};
        s.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        s.tex_coord = {v.uv.x, v.uv.y};
    }
}

// SDL draws a pair of triangles that form an upright rectangle as a picture copy,
// which blends in every mode; other triangles blend with straight alpha only. It
// recognises the pair when it starts at the top-left corner, so the quads that
// drawQuad hands in (bottom-left, bottom-right, top-left; top-left, bottom-right,
// top-right, y up) are put in that order.
void SdlSoftwareRenderer::orderQuads(std::vector<SDL_Vertex>* v) {
    // Exact comparison works because a repeated corner went through the same arithmetic both
    // times.
    auto same = [](const SDL_Vertex& a, const SDL_Vertex& b) {
        return a.position.x == b.position.x && a.position.y == b.position.y;
    };
    for (size_t i = 0; i + 6 <= v->size(); i += 6) {
        SDL_Vertex* q = v->data() + i;
        // Six vertices that do not share their diagonal in drawQuad's pattern keep their order, as
        // do any left over after the last full six.
        if (!same(q[3], q[2]) || !same(q[4], q[1])) continue;
        const SDL_Vertex bl = q[0], br = q[1], tl = q[2], tr = q[5];
        q[0] = tl;
        q[1] = tr;
        q[2] = bl;
        q[3] = bl;
        q[4] = tr;
        q[5] = br;
    }
}

void SdlSoftwareRenderer::whiteCoordinates(std::vector<SDL_Vertex>* vertices) const {
    for (SDL_Vertex& v : *vertices)
        v.tex_coord = {v.position.x / float(width_), v.position.y / float(height_)};
}

void SdlSoftwareRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                                        const BlendFunc& blend) {
    if (!vertices || vertexCount < 3) return;
    // Vertices that do not fill a triangle are dropped: 8 become 6.
    vertexCount -= vertexCount % 3;
    stats_.triangles += vertexCount / 3;
    SDL_Texture* tex = texture ? textureFor(texture) : nullptr;
    if (texture && !tex) return;  // no pixels: transparent
    // Stencil shapes are only stored, with their blend function ignored; beginClippedContent draws
    // them later. A null texture marks a solid shape.
    if (recording_ >= 0) {
        Shape shape;
        shape.texture = tex;
        toSdlVertices(vertices, vertexCount, &shape.vertices);
        clips_[size_t(recording_)].shapes.push_back(std::move(shape));
        return;
    }
    toSdlVertices(vertices, vertexCount, &scratch_);
    // Solid colour goes through a white pixel: SDL blends untextured triangles
    // with straight alpha only, whatever the draw blend mode says. The texture
    // coordinates follow the screen, so that SDL never mistakes a quad for a
    // flipped picture (its flipped copy ignores additive blending).
    if (!tex) {
        tex = white_;
        whiteCoordinates(&scratch_);
    }
    // The software renderer reads a texture's blend mode when the queued draws run:
    // draws queued with the old mode must run before it changes.
    const SDL_BlendMode mode = sdlBlend(blend);
    // If the query fails, the value stays INVALID, differs from every mode sdlBlend returns, and
    // the mode gets set.
    SDL_BlendMode current = SDL_BLENDMODE_INVALID;
    SDL_GetTextureBlendMode(tex, &current);
    if (current != mode) {
        SDL_RenderFlush(renderer_);
        SDL_SetTextureBlendMode(tex, mode);
    }
    orderQuads(&scratch_);
    SDL_RenderGeometry(renderer_, tex, scratch_.data(), int(scratch_.size()), nullptr, 0);
    ++stats_.drawCalls;
}

// Goes row by row because the surface's pitch may be wider than its pixels, while the copy is
// tightly packed. Callers flush first.
void SdlSoftwareRenderer::copyPicture(std::vector<uint32_t>* out) const {
    out->resize(size_t(width_) * size_t(height_));
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(out->data() + size_t(y) * size_t(width_),
                    static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch),
                    size_t(width_) * 4);
    SDL_UnlockSurface(surface_);
}

void SdlSoftwareRenderer::beginStencil() {
    // A clip begun while another is recording only holds a place on the stack, so that its endClip
    // pops the right entry. recording_ stays put, so whatever is drawn inside joins the outer
    // clip's shapes.
    if (recording_ >= 0) {
        clips_.push_back(Clip{.nested = true});
        return;
    }
    SDL_RenderFlush(renderer_);
    clips_.push_back(Clip{});
    recording_ = int(clips_.size()) - 1;
}

void SdlSoftwareRenderer::beginClippedContent(float alphaThreshold, bool inverted) {
    // Goes on only for the top clip while its stencil is being recorded. For a nested clip the
    // index does not match, and the outer recording continues.
    if (recording_ < 0 || recording_ != int(clips_.size()) - 1) return;
    recording_ = -1;
    Clip& clip = clips_.back();
    SDL_RenderFlush(renderer_);
    // Used twice: to restore the picture after it has served as a drawing board for the shapes,
    // and in endClip to restore the pixels outside the mask.
    copyPicture(&clip.before);
    clip.mask.assign(clip.before.size(), 0);

    // Each shape alone on a cleared picture, so that overlapping shapes never add
    // their alpha up past a threshold that neither reaches on its own.
    const bool alphaTest = alphaThreshold < 1.0f;
    // With a threshold of 0.5 this is floor(127.5) = 127, so alpha 128 and above passes the
    // comparison below; a threshold of 0 passes any alpha above 0.
    const int threshold = alphaTest ? int(std::floor(std::max(0.0f, alphaThreshold) * 255.0f)) : -1;
    for (Shape& shape : clip.shapes) {
        float x0 = float(width_), y0 = float(height_), x1 = 0.0f, y1 = 0.0f;
        for (const SDL_Vertex& v : shape.vertices) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        // The box is rounded outwards with exclusive right and bottom edges: x from 10.2 to 20.5
        // gives 10 to 22. Clamping keeps it inside both the surface and the mask, and a shape
        // wholly off the picture ends up empty and is skipped.
        const int ix0 = std::clamp(int(std::floor(x0)), 0, width_);
        const int iy0 = std::clamp(int(std::floor(y0)), 0, height_);
        const int ix1 = std::clamp(int(std::ceil(x1)) + 1, 0, width_);
        const int iy1 = std::clamp(int(std::ceil(y1)) + 1, 0, height_);
        if (ix0 >= ix1 || iy0 >= iy1) continue;
        SDL_Rect box{ix0, iy0, ix1 - ix0, iy1 - iy0};
        SDL_FillRect(surface_, &box, 0);
        SDL_Texture* tex = alphaTest ? shape.texture : nullptr;
        if (!alphaTest)
            for (SDL_Vertex& v : shape.vertices) v.color = {255, 255, 255, 255};
        if (!tex) {
            tex = white_;
            whiteCoordinates(&shape.vertices);
        }
        // With NONE the shape's own alpha is written and can be read back. The mode stays on the
        // texture; drawTriangles asks for it before each draw and changes it when needed.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, tex, shape.vertices.data(), int(shape.vertices.size()), nullptr, 0);
        // The shape must be in the surface before its alpha is read, and before the next shape
        // clears its box.
        SDL_RenderFlush(renderer_);
        ++stats_.drawCalls;
        SDL_LockSurface(surface_);
        for (int y = iy0; y < iy1; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch));
            for (int x = ix0; x < ix1; ++x)
                if (int(alphaOf(row[x])) > threshold) clip.mask[size_t(y) * size_t(width_) + size_t(x)] = 1;
        }
        SDL_UnlockSurface(surface_);
    }
    clip.shapes.clear();
    // Inversion covers the whole picture, so a stencil without shapes shows everything when
    // inverted and nothing otherwise.
    if (inverted)
        for (uint8_t& m : clip.mask) m = m ? 0 : 1;

    // Back to the picture as it was; the content draws over it.
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(static_cast<uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch),
                    clip.before.data() + size_t(y) * size_t(width_), size_t(width_) * 4);
    SDL_UnlockSurface(surface_);
    clip.open = true;
}

void SdlSoftwareRenderer::endClip() {
    if (clips_.empty()) return;
    Clip clip = std::move(clips_.back());
    clips_.pop_back();
    // Stops recording when the popped clip was the one recording. Popping a nested clip leaves it
    // alone: with recording_ 0 and two clips, one remains and 0 >= 1 is false.
    if (recording_ >= int(clips_.size())) recording_ = -1;
    // Nested clips, and clips whose content never began, drew nothing that needs undoing.
    if (!clip.open) return;
    SDL_RenderFlush(renderer_);
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                                size_t(y) * size_t(surface_->pitch));
        const size_t base = size_t(y) * size_t(width_);
        // Clips within content close innermost first. The inner snapshot already holds the outer
        // content drawn before it, so this undoes only the inner drawing, and the outer clip trims
        // the rest when it ends.
        for (int x = 0; x < width_; ++x)
            if (!clip.mask[base + size_t(x)]) row[x] = clip.before[base + size_t(x)];
    }
    SDL_UnlockSurface(surface_);
}

bool SdlSoftwareRenderer::readPixels(std::vector<uint8_t>* rgba, int* width, int* height) {
    if (!rgba) return false;
    SDL_RenderFlush(renderer_);
    std::vector<uint32_t> argb;
    copyPicture(&argb);
    rgba->resize(argb.size() * 4);
    // 0x80FF4020 becomes the bytes 255, 64, 32, 255.
    for (size_t i = 0; i < argb.size(); ++i) {
        (*rgba)[i * 4 + 0] = uint8_t(argb[i] >> 16);
        (*rgba)[i * 4 + 1] = uint8_t(argb[i] >> 8);
        (*rgba)[i * 4 + 2] = uint8_t(argb[i]);
        (*rgba)[i * 4 + 3] = 255;
    }
    if (width) *width = width_;
    if (height) *height = height_;
    return true;
}

}  // namespace engine
