// Draws what nodes hand the engine's Renderer through OpenGL ES 2, the API phones
// run, into the framebuffer of the current GL context: a window's back buffer or
// an offscreen surface.
//
// The 1280 x 720 design area is stretched exactly onto the viewport. Triangles
// are batched while texture, blend function and clip state stay the same, so a
// screen of sprites from one sheet costs one draw call. Textures are uploaded on
// first draw from Texture2D::getPixels() and again whenever getVersion() moves;
// the GPU copy hangs off the texture's backend data and is freed with it (a
// texture without pixels draws as transparent). Clipping uses the stencil
// buffer (8 bits: clips nest up to 255 deep): the stencil shapes are recorded
// and drawn at beginClippedContent, with the alpha test the clip asks for.
//
// Fill is what a software rasteriser pays for, so the renderer avoids what
// cannot be seen. At upload it notes where a texture is fully opaque; a batch
// whose every triangle samples only opaque texels, with opaque vertex colours
// and an "over" blend, is drawn with blending off (the same pixels, without
// reading the framebuffer back). The opening of a frame is held back until the
// first clip or upload: a single opaque quad that covers the whole screen (a
// play screen's backdrop) drops everything held before it, the colour clear
// included, since none of it could show. While held, a batch joins an earlier
// one of the same texture and blend when nothing drawn between them overlaps
// its draws (a board's two alternating plates become two draw calls): no pixel
// is covered by both, so the order between them cannot show.
//
// A texture not drawn for kIdleFrames (a scene's sheets once another scene has
// taken over) loses its GPU copy and is uploaded again when next drawn. When a
// scene is pushed over another (a level over the map), the textures it has not
// drawn in its first kCoveredSceneFrames go at once: the covered scene's.
//
// Owned by whoever made the context (SdlWindow); it must be destroyed while that
// context is still current. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/backend/sdl/GlesApi.h"

namespace engine {

class Scene;

class GlesRenderer : public Renderer {
public:
    struct Stats {
        int drawCalls = 0;       // glDrawArrays calls in the last frame, stencil passes included
        int triangles = 0;       // triangles handed in during the last frame
        int textureUploads = 0;  // textures sent to the GPU during the last frame
        // Framebuffer pixels covered by the last frame's triangles (the part of
        // each inside the viewport, stencil passes included): what a fill-bound
        // rasteriser pays for, whatever the machine's load.
        double pixelsFilled = 0;
        double pixelsBlended = 0;         // of those, drawn with blending on
        double pixelsCleared = 0;         // by the colour clear: none when a backdrop made it needless
        double textureBytesReleased = 0;  // GPU copies of idle textures let go at the end of the frame
    };
    // One texture's share of the last frame's fill (setRecordFill).
    struct FillShare {
        const Texture2D* texture = nullptr;  // null: solid colour, clears and stencil passes
        double pixels = 0;
        int drawCalls = 0;
    };

    // Loads the GL ES 2 entry points through `loader` and builds the shaders of
    // the current context; null (and logged) when the context cannot do it.
    static std::unique_ptr<GlesRenderer> create(GlesApi::Loader loader);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // The framebuffer size in pixels; the design area is stretched onto it.
    void setViewportSize(int pixelsWide, int pixelsHigh);
    int getViewportWidth() const { return viewportW_; }
    int getViewportHeight() const { return viewportH_; }

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const BlendFunc& blend) override;
    void beginStencil() override;
    void beginClippedContent(float alphaThreshold, bool inverted) override;
    void endClip() override;

    // The framebuffer as RGBA8, top row first, alpha forced opaque (the screen
    // has no holes). Call after endFrame and before the buffers are swapped.
    [[nodiscard]] bool readPixels(std::vector<uint8_t>* rgba, int* width, int* height);

    // Waits until the GPU has drawn everything asked of it (benchmarks).
    void finish();

    const Stats& stats() const { return stats_; }
    // What the textures uploaded now hold in the driver (4 bytes a texel), and how many there are.
    double residentTextureBytes(int* count = nullptr) const;
    // Keeps the last frame's fill per texture (benchmarks; off by default, as it
    // costs a lookup per draw). Valid until the next beginFrame.
    void setRecordFill(bool on) { recordFill_ = on; }
    const std::vector<FillShare>& fillShares() const { return fillShares_; }
    // "OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe ...": what the driver says it is.
    const std::string& describe() const { return description_; }

    // Frames (of 1/60 s) a texture goes undrawn before its GPU copy is let go,
    // and how often the renderer looks for such textures.
    static constexpr uint64_t kIdleFrames = 300;
    static constexpr uint64_t kIdleSweepFrames = 60;
    // Frames after a scene pushed over another (play over the map) has taken over
    // until the textures it has not drawn, the covered scene's, lose their GPU copy.
    static constexpr uint64_t kCoveredSceneFrames = 30;

    struct Shared;  // state that outlives the renderer for textures still holding GPU copies

private:
    GlesRenderer() = default;
    bool init(GlesApi::Loader loader);

    enum Program { kSolid, kTextured, kSolidAlphaTest, kTexturedAlphaTest, kProgramCount };
    struct Batch {
        unsigned texture = 0;               // GL name; 0 draws solid colour
        const Texture2D* source = nullptr;  // for the fill record
        bool transparent = false;
        bool opaque = false;  // every triangle so far covers what is under it: no blending
        BlendFunc blend;
    };
    struct StencilDraw {
        unsigned texture = 0;
        std::vector<Vertex> vertices;
    };
    struct Clip {
        bool nested = false;      // opened inside another clip's stencil: adds to that stencil
        bool holdsLevel = false;  // its content is being drawn at a stencil level of its own
        std::vector<StencilDraw> shapes;
    };

    // The GL name for a texture, uploading it when it is new or changed; 0 when
    // it has no pixels (drawn as transparent).
    unsigned textureFor(const Texture2D* texture);
    void flush();
    // Lets go of the GPU copies of textures last drawn before renderer frame `frame`.
    void releaseTexturesDrawnBefore(uint64_t frame);
    // Returns the heap's free pages to the system.
    void trimHeap();
    // Follows the director's running scene, for letting go of a covered scene's textures.
    void watchScene();
    // Sends the held opening of the frame to the GPU: from then on batches go
    // out as they close.
    void endHold();
    void hold();  // the open batch into the held ones
    void drawBatch(const Batch& batch, const Vertex* vertices, int count);
    // Whether triangles drawn with `blend` from `texture` (null: solid colour)
    // hide what is under them: opaque vertex colours, opaque texels wherever
    // bilinear filtering may sample, and a blend that then keeps the source.
    bool coversWhatIsUnder(const Texture2D* texture, const Vertex* vertices, int count,
                           const BlendFunc& blend) const;
    // Whether six vertices are a quad (as drawQuad hands them in) holding the whole design area.
    bool coversScreen(const Vertex* vertices, int count) const;
    void useProgram(Program p, float alphaThreshold);
    void applyBlend(const BlendFunc& blend);
    void submit(const Vertex* vertices, int count, const Texture2D* source, bool blended);
    double coveredPixels(const Vertex* vertices, int count) const;
    void drawCover();  // a quad over the whole viewport, for stencil bookkeeping
    void applyStencilForDepth();

    GlesApi gl_;
    std::shared_ptr<Shared> shared_;
    unsigned programs_[kProgramCount] = {};
    int scaleUniform_[kProgramCount] = {};
    int thresholdUniform_[kProgramCount] = {};
    unsigned vertexBuffer_ = 0;
    int viewportW_ = 1280;
    int viewportH_ = 720;
    float scaleX_ = 2.0f / 1280.0f;  // design points to clip space
    float scaleY_ = 2.0f / 720.0f;

    std::vector<Vertex> pending_;
    struct Box {  // a draw's bounds in design points
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct HeldBatch {
        Batch batch;
        std::vector<Vertex> vertices;
        std::vector<Box> boxes;  // one a draw
    };
    // How far back a held draw looks for a batch of its own kind to join.
    static constexpr int kMergeReach = 48;
    bool holding_ = false;             // the frame's opening is being held back
    bool colourClearPending_ = false;  // held too: a covering quad makes it needless
    std::vector<HeldBatch> held_;
    std::vector<Box> pendingBoxes_;  // the draws of the open batch
    bool blendEnabled_ = true;
    Batch batch_;
    bool haveBatch_ = false;
    int currentProgram_ = -1;
    BlendFunc currentBlend_{BlendFunc::Factor::Zero, BlendFunc::Factor::Zero};
    bool blendKnown_ = false;
    std::vector<Clip> clips_;
    int recording_ = -1;    // index of the clip whose stencil is being drawn, or -1
    int stencilDepth_ = 0;  // clips whose content is being drawn
    Stats stats_;
    uint64_t frame_ = 0;            // frames begun
    const Scene* scene_ = nullptr;  // the last running scene other than a transition (compared only)
    int sceneDepth_ = 0;            // the director's scene stack when it took over
    uint64_t sceneSince_ = 0;       // the frame it took over
    bool trimPending_ = false;      // a large picture was uploaded this frame and its decoded copy freed
    static constexpr double kTrimAfterUploadBytes = 1 << 20;
    uint64_t coverSweepAt_ = 0;  // when to let go of what the scene it covered drew; 0: never
    bool recordFill_ = false;
    std::vector<FillShare> fillShares_;
    std::string description_;
};

}  // namespace engine
