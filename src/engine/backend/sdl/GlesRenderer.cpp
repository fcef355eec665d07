#include "engine/backend/sdl/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/Transition.h"
#include "engine/backend/sdl/SdlTextureData.h"

namespace engine {

// Outlives the renderer: textures freed after it is gone find `alive` false and
// leave their GL names to die with the context.
namespace {
struct GpuTexture;
}  // namespace
struct GlesRenderer::Shared {
    bool alive = true;
    std::vector<unsigned> doomed;   // GL names of textures freed since the last frame
    std::vector<GpuTexture*> live;  // every GPU copy made, for letting go of idle ones
};

namespace {

// Where a picture is fully opaque: for each row, the runs of texels with
// alpha 255, as [begin, end) pairs in order.
struct OpaqueRuns {
    std::vector<uint32_t> rowStart;  // height + 1 offsets into runs
    std::vector<std::pair<uint16_t, uint16_t>> runs;

    void build(const std::vector<uint8_t>& rgba, int w, int h) {
        rowStart.assign(size_t(h) + 1, 0);
        runs.clear();
        if (w > 0xFFFF) w = 0;  // no runs: such a picture never counts as opaque
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = rgba.data() + size_t(y) * size_t(w) * 4;
            int x = 0;
            while (x < w) {
                while (x < w && row[x * 4 + 3] != 255) ++x;
                const int begin = x;
                while (x < w && row[x * 4 + 3] == 255) ++x;
                if (x > begin) runs.emplace_back(uint16_t(begin), uint16_t(x));
            }
            rowStart[size_t(y) + 1] = uint32_t(runs.size());
        }
    }
    // Whether every texel of columns [x0, x1] and rows [y0, y1] is opaque.
    bool opaque(int x0, int x1, int y0, int y1) const {
        if (runs.empty()) return false;
        for (int y = y0; y <= y1; ++y) {
            const auto* begin = runs.data() + rowStart[size_t(y)];
            const auto* end = runs.data() + rowStart[size_t(y) + 1];
            // The last run starting at or before x0 must reach past x1.
            const auto* after =
                std::upper_bound(begin, end, x0, [](int x, const auto& r) { return x < r.first; });
            if (after == begin || int((after - 1)->second) <= x1) return false;
        }
        return true;
    }
};

struct GpuTexture : SdlTextureData {
    std::weak_ptr<GlesRenderer::Shared> renderer;
    unsigned name = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    bool transparent = false;
    uint64_t lastFrame = 0;  // the renderer's frame that last drew it
    OpaqueRuns opaque;
    ~GpuTexture() override {
        auto r = renderer.lock();
        if (!r) return;
        std::erase(r->live, this);
        if (r->alive && name) r->doomed.push_back(name);
    }
};

// Fixed indices shared by all four programs, so the vertex layout set once in beginFrame stays
// right when the program changes.
constexpr int kAttribPosition = 0;
constexpr int kAttribColor = 1;
constexpr int kAttribUv = 2;

// Maps design points to clip space: with u_scale at 2 / design size, 0 lands on -1 and the full
// width or height on 1.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform vec2 u_scale;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main() {
    gl_Position = vec4(a_position * u_scale - vec2(1.0, 1.0), 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
}
)";

// One source for four programs, chosen by the defines put in front of it. The alpha test discards
// a fragment at or below the threshold, and a discarded fragment leaves the stencil untouched,
// which is how a picture's alpha can shape a clip.
const char* const kFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
#ifdef TEXTURED
uniform sampler2D u_texture;
#endif
#ifdef ALPHA_TEST
uniform float u_alphaThreshold;
#endif
void main() {
    vec4 c = v_color;
#ifdef TEXTURED
    c *= texture2D(u_texture, v_uv);
#endif
#ifdef ALPHA_TEST
    if (c.a <= u_alphaThreshold) discard;
#endif
    gl_FragColor = c;
}
)";

GLenum glFactor(BlendFunc::Factor f) {
    switch (f) {
        case BlendFunc::Factor::Zero:
            return GL_ZERO;
        case BlendFunc::Factor::One:
            return GL_ONE;
        case BlendFunc::Factor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFunc::Factor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFunc::Factor::DstColor:
            return GL_DST_COLOR;
        case BlendFunc::Factor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
    }
    // Reached only by a value outside the enum; the switch covers every named factor.
    return GL_ONE;
}

GLuint compileShader(const GlesApi& gl, GLenum kind, const std::string& source, std::string* log) {
    GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the log is a valid string even if the driver writes nothing. Longer
        // messages are cut to fit.
        char buf[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof buf - 1, nullptr, buf);
        *log = buf;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 with the reason in *log on failure, after freeing whatever was built so far. The
// defines go only to the fragment shader; the vertex shader is the same in all programs.
GLuint linkProgram(const GlesApi& gl, const std::string& defines, std::string* log) {
    GLuint vs = compileShader(gl, GL_VERTEX_SHADER, kVertexShader, log);
    if (!vs) return 0;
    GLuint fs = compileShader(gl, GL_FRAGMENT_SHADER, defines + kFragmentShader, log);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    // Attribute bindings take effect at link time, so they must come before LinkProgram.
    gl.BindAttribLocation(program, kAttribPosition, "a_position");
    gl.BindAttribLocation(program, kAttribColor, "a_color");
    gl.BindAttribLocation(program, kAttribUv, "a_uv");
    gl.LinkProgram(program);
    // Attached shaders are only marked for deletion and go away with the program, so both can be
    // released here whether or not the link worked.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        gl.GetProgramInfoLog(program, sizeof buf - 1, nullptr, buf);
        *log = buf;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// The area of a triangle (in pixels) inside the rectangle [0, w] x [0, h]: the
// triangle clipped against the rectangle's four edges in turn.
double areaInside(const Vec2 corners[3], float w, float h) {
    Vec2 a[9];
    Vec2 b[9];
    int n = 3;
    for (int i = 0; i < 3; ++i) a[i] = corners[i];
    // Keeps the part of polygon `in` where coordinate `axis` is on the inner side of `limit`.
    auto clip = [](const Vec2* in, int count, Vec2* out, bool yAxis, float limit, bool keepBelow) {
        int m = 0;
        auto coord = [yAxis](const Vec2& p) { return yAxis ? p.y : p.x; };
        auto inside = [&](const Vec2& p) { return keepBelow ? coord(p) <= limit : coord(p) >= limit; };
        for (int i = 0; i < count; ++i) {
            const Vec2& p = in[i];
            const Vec2& q = in[(i + 1) % count];
            if (inside(p)) out[m++] = p;
            if (inside(p) != inside(q)) {
                const float t = (limit - coord(p)) / (coord(q) - coord(p));
                out[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        return m;
    };
    n = clip(a, n, b, false, 0.0f, false);
    n = clip(b, n, a, false, w, true);
    n = clip(a, n, b, true, 0.0f, false);
    n = clip(b, n, a, true, h, true);
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& p = a[i];
        const Vec2& q = a[(i + 1) % n];
        twice += double(p.x) * double(q.y) - double(q.x) * double(p.y);
    }
    return twice < 0 ? -twice * 0.5 : twice * 0.5;
}

}  // namespace

std::unique_ptr<GlesRenderer> GlesRenderer::create(GlesApi::Loader loader) {
    std::unique_ptr<GlesRenderer> r(new GlesRenderer());
    if (!r->init(loader)) return nullptr;
    return r;
}

// Builds everything that lasts for the renderer's life. shared_ is created only after the table
// and all programs are ready, and the destructor uses it as the sign that GL may be called.
bool GlesRenderer::init(GlesApi::Loader loader) {
    std::string missing;
    if (!gl_.load(loader, &missing)) {
        logError("OpenGL ES 2 renderer: the driver lacks %s", missing.c_str());
        return false;
    }
    // Indexed by Program, so the order has to match that enum.
    const char* defines[kProgramCount] = {"", "#define TEXTURED\n", "#define ALPHA_TEST\n",
                                          "#define TEXTURED\n#define ALPHA_TEST\n"};
    for (int i = 0; i < kProgramCount; ++i) {
        std::string log;
        programs_[i] = linkProgram(gl_, defines[i], &log);
        if (!programs_[i]) {
            logError("OpenGL ES 2 renderer: shader %d does not build: %s", i, log.c_str());
            return false;
        }
        // A uniform the program does not have gives location -1, which useProgram checks before
        // setting the threshold.
        scaleUniform_[i] = gl_.GetUniformLocation(programs_[i], "u_scale");
        thresholdUniform_[i] = gl_.GetUniformLocation(programs_[i], "u_alphaThreshold");
        // Uniform1i acts on the program in use, so it must be selected first. Unit 0 is the one
        // beginFrame makes active.
        gl_.UseProgram(programs_[i]);
        const GLint sampler = gl_.GetUniformLocation(programs_[i], "u_texture");
        if (sampler >= 0) gl_.Uniform1i(sampler, 0);
    }
    gl_.GenBuffers(1, &vertexBuffer_);
    shared_ = std::make_shared<Shared>();
    const auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    description_ = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
    GLint stencilBits = 0;
    gl_.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Each nested clip uses one more stencil value, and 8 bits give room for 255 of them. Fewer
    // bits only cause a warning.
    if (stencilBits < 8)
        logWarning("OpenGL ES 2 renderer: %d stencil bits (8 wanted); clipping may be wrong",
                   int(stencilBits));
    return gl_.GetError() == GL_NO_ERROR;
}

GlesRenderer::~GlesRenderer() {
    if (!shared_) return;
    // From here on, dying textures no longer queue names. No later frame will empty the queue, so
    // it is emptied now.
    shared_->alive = false;
    if (!shared_->doomed.empty()) gl_.DeleteTextures(GLsizei(shared_->doomed.size()), shared_->doomed.data());
    for (unsigned p : programs_)
        if (p) gl_.DeleteProgram(p);
    if (vertexBuffer_) gl_.DeleteBuffers(1, &vertexBuffer_);
}

void GlesRenderer::setViewportSize(int pixelsWide, int pixelsHigh) {
    // Kept at 1 or more, so the viewport and the read-back buffer are never empty.
    viewportW_ = pixelsWide > 0 ? pixelsWide : 1;
    viewportH_ = pixelsHigh > 0 ? pixelsHigh : 1;
}

// ---------------------------------------------------------------- frame

void GlesRenderer::beginFrame(const Color4B& clearColor) {
    if (!shared_->doomed.empty()) {
        gl_.DeleteTextures(GLsizei(shared_->doomed.size()), shared_->doomed.data());
        shared_->doomed.clear();
    }
    ++frame_;
    stats_ = Stats{};
    fillShares_.clear();
    const Size design = Director::getInstance()->getWinSize();
    scaleX_ = 2.0f / (design.width > 0 ? design.width : 1.0f);
    scaleY_ = 2.0f / (design.height > 0 ? design.height : 1.0f);

    gl_.Viewport(0, 0, viewportW_, viewportH_);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);  // negative scales turn triangles over
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Enable(GL_BLEND);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.StencilMask(0xFF);
    const Color4F c(clearColor);
    gl_.ClearColor(c.r, c.g, c.b, c.a);
    gl_.ClearStencil(0);
    gl_.Clear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    colourClearPending_ = true;
    holding_ = true;
    held_.clear();
    pendingBoxes_.clear();
    blendEnabled_ = true;

    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_.EnableVertexAttribArray(kAttribPosition);
    gl_.EnableVertexAttribArray(kAttribColor);
    gl_.EnableVertexAttribArray(kAttribUv);
    gl_.VertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, position)));
    gl_.VertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, color)));
    gl_.VertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    gl_.ActiveTexture(GL_TEXTURE0);

    pending_.clear();
    haveBatch_ = false;
    currentProgram_ = -1;
    blendKnown_ = false;
    clips_.clear();
    recording_ = -1;
    stencilDepth_ = 0;
}

void GlesRenderer::endFrame() {
    flush();
    endHold();
    if (!clips_.empty() || stencilDepth_ != 0) {
        logWarning("OpenGL ES 2 renderer: %d clips left open at the end of the frame", int(clips_.size()));
        clips_.clear();
        recording_ = -1;
        stencilDepth_ = 0;
        gl_.Disable(GL_STENCIL_TEST);
    }
    watchScene();
    if (trimPending_) trimHeap();
    if (frame_ % kIdleSweepFrames == 0 && frame_ > kIdleFrames)
        releaseTexturesDrawnBefore(frame_ - kIdleFrames);
}

void GlesRenderer::watchScene() {
    const Director* director = Director::getInstance();
    const Scene* running = director->getRunningScene();
    if (running && running != scene_ && !dynamic_cast<const TransitionScene*>(running)) {
        // A scene pushed over the last one: what only the covered scene drew can go.
        const int depth = director->getSceneStackSize();
        coverSweepAt_ = scene_ && depth > sceneDepth_ ? frame_ + kCoveredSceneFrames : 0;
        scene_ = running;
        sceneDepth_ = depth;
        sceneSince_ = frame_;
    }
    if (coverSweepAt_ && frame_ >= coverSweepAt_) {
        coverSweepAt_ = 0;
        releaseTexturesDrawnBefore(sceneSince_);
    }
}

double GlesRenderer::residentTextureBytes(int* count) const {
    double bytes = 0;
    int n = 0;
    for (const GpuTexture* gpu : shared_->live)
        if (gpu->name) {
            bytes += double(gpu->width) * double(gpu->height) * 4.0;
            ++n;
        }
    if (count) *count = n;
    return bytes;
}

void GlesRenderer::releaseTexturesDrawnBefore(uint64_t frame) {
    // A texture can always come back: a file texture decodes its file again, one
    // made in memory kept its pixels.
    std::vector<unsigned> names;
    for (GpuTexture* gpu : shared_->live)
        if (gpu->name && gpu->lastFrame < frame) {
            names.push_back(gpu->name);
            stats_.textureBytesReleased += double(gpu->width) * double(gpu->height) * 4.0;
            gpu->name = 0;
            gpu->version = 0;  // uploaded again on its next draw
            gpu->width = gpu->height = 0;
            gpu->opaque = OpaqueRuns{};
        }
    if (names.empty()) return;
    gl_.DeleteTextures(GLsizei(names.size()), names.data());
    trimHeap();  // the driver's copies were large blocks among small ones: give the pages back
}

void GlesRenderer::trimHeap() {
    trimPending_ = false;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// ---------------------------------------------------------------- drawing

unsigned GlesRenderer::textureFor(const Texture2D* texture) {
    auto* gpu = findTextureData<GpuTexture>(texture, shared_.get());
    if (gpu) gpu->lastFrame = frame_;
    if (gpu && gpu->version == texture->getVersion()) return gpu->transparent ? 0 : gpu->name;

    const std::vector<uint8_t>& pixels = texture->getPixels();
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (!gpu) {
        auto data = std::make_shared<GpuTexture>();
        data->owner = shared_.get();
        data->renderer = shared_;
        gpu = attachTextureData(texture, std::move(data));
        gpu->lastFrame = frame_;
        shared_->live.push_back(gpu);
    }
    gpu->version = texture->getVersion();
    gpu->transparent = pixels.empty() || w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h) * 4;
    if (gpu->transparent) return 0;

    flush();  // the batch may still draw with this name bound
    if (gpu->name)
        endHold();  // and so may the held ones, with the pixels this upload replaces
    else
        gl_.GenTextures(1, &gpu->name);
    gl_.BindTexture(GL_TEXTURE_2D, gpu->name);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gpu->width == w && gpu->height == h) {
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        // Pictures of any size: no mipmaps, clamped edges, as GL ES 2 allows.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gpu->width = w;
        gpu->height = h;
    }
    gpu->opaque.build(pixels, w, h);
    ++stats_.textureUploads;
    texture->releasePixelCopy();  // the GPU holds them now; a second copy would double the memory
    // A large decoded picture freed may stay with the process (the allocator keeps
    // blocks below a threshold that rises with every large block freed): give it
    // back once the frame is done.
    if (double(w) * double(h) * 4.0 >= kTrimAfterUploadBytes) trimPending_ = true;
    haveBatch_ = false;  // the bound texture changed under the batch
    return gpu->name;
}

void GlesRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                                 const BlendFunc& blend) {
    if (!vertices || vertexCount < 3) return;
    vertexCount -= vertexCount % 3;
    stats_.triangles += vertexCount / 3;
    Batch key;
    key.blend = blend;
    key.source = texture;
    if (texture) {
        key.texture = textureFor(texture);
        key.transparent = key.texture == 0;
    }
    if (recording_ >= 0) {
        if (key.transparent) return;  // adds nothing to the stencil
        auto& shapes = clips_[recording_].shapes;
        if (shapes.empty() || shapes.back().texture != key.texture) shapes.push_back({key.texture, {}});
        shapes.back().vertices.insert(shapes.back().vertices.end(), vertices, vertices + vertexCount);
        return;
    }
    if (key.transparent) return;
    key.opaque = coversWhatIsUnder(texture, vertices, vertexCount, blend);
    if (key.opaque && holding_ && coversScreen(vertices, vertexCount)) {
        // Nothing drawn so far this frame can show: let it go.
        held_.clear();
        pending_.clear();
        pendingBoxes_.clear();
        haveBatch_ = false;
        colourClearPending_ = false;
    }
    if (haveBatch_ && (key.texture != batch_.texture || !(key.blend == batch_.blend))) flush();
    if (!haveBatch_) {
        batch_ = key;
        haveBatch_ = true;
    }
    batch_.opaque = batch_.opaque && key.opaque;  // one translucent triangle blends the whole batch
    pending_.insert(pending_.end(), vertices, vertices + vertexCount);
    if (holding_) {
        Box box{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x,
                vertices[0].position.y};
        for (int i = 1; i < vertexCount; ++i) {
            box.x0 = std::min(box.x0, vertices[i].position.x);
            box.y0 = std::min(box.y0, vertices[i].position.y);
            box.x1 = std::max(box.x1, vertices[i].position.x);
            box.y1 = std::max(box.y1, vertices[i].position.y);
        }
        pendingBoxes_.push_back(box);
    }
}

bool GlesRenderer::coversWhatIsUnder(const Texture2D* texture, const Vertex* vertices, int count,
                                     const BlendFunc& blend) const {
    using F = BlendFunc::Factor;
    // With source alpha 1 these keep the source exactly, colour and alpha alike.
    if (blend.dst != F::OneMinusSrcAlpha || (blend.src != F::SrcAlpha && blend.src != F::One)) return false;
    float u0 = 1.0f, u1 = 0.0f, v0 = 1.0f, v1 = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (vertices[i].color.a != 255) return false;
        u0 = std::min(u0, vertices[i].uv.x);
        u1 = std::max(u1, vertices[i].uv.x);
        v0 = std::min(v0, vertices[i].uv.y);
        v1 = std::max(v1, vertices[i].uv.y);
    }
    if (!texture) return true;
    const auto* gpu = findTextureData<GpuTexture>(texture, shared_.get());
    if (!gpu || gpu->width <= 0 || gpu->height <= 0) return false;
    // The texels bilinear filtering may read for texture coordinates in the
    // triangles' range (clamped at the edges as the sampler clamps).
    auto texel = [](float t, int size) { return int(std::floor(t * float(size) - 0.5f)); };
    const int x0 = std::clamp(texel(u0, gpu->width), 0, gpu->width - 1);
    const int x1 = std::clamp(texel(u1, gpu->width) + 1, 0, gpu->width - 1);
    const int y0 = std::clamp(texel(v0, gpu->height), 0, gpu->height - 1);
    const int y1 = std::clamp(texel(v1, gpu->height) + 1, 0, gpu->height - 1);
    return gpu->opaque.opaque(x0, x1, y0, y1);
}

bool GlesRenderer::coversScreen(const Vertex* v, int count) const {
    if (count != 6 || !clips_.empty() || stencilDepth_ != 0) return false;
    auto same = [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; };
    if (!same(v[3].position, v[2].position) || !same(v[4].position, v[1].position)) return false;
    // The quad's outline in order: bottom-left, bottom-right, top-right, top-left.
    const Vec2 quad[4] = {v[0].position, v[1].position, v[5].position, v[2].position};
    const Size design = Director::getInstance()->getWinSize();
    const Vec2 screen[4] = {{0, 0}, {design.width, 0}, {design.width, design.height}, {0, design.height}};
    // Convex and turning one way, with every corner of the screen on the inner side of every edge.
    float turn = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = quad[i];
        const Vec2& b = quad[(i + 1) % 4];
        const Vec2& c = quad[(i + 2) % 4];
        const float t = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (t == 0 || (turn != 0 && (t > 0) != (turn > 0))) return false;
        turn = t;
    }
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = quad[i];
        const Vec2& b = quad[(i + 1) % 4];
        for (const Vec2& p : screen) {
            const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            if (side != 0 && (side > 0) != (turn > 0)) return false;
        }
    }
    return true;
}

void GlesRenderer::flush() {
    haveBatch_ = false;
    if (pending_.empty()) return;
    if (holding_)
        hold();
    else
        drawBatch(batch_, pending_.data(), int(pending_.size()));
    pending_.clear();
    pendingBoxes_.clear();
}

void GlesRenderer::hold() {
    // Look back for a batch to join; a held batch with a draw under (or over)
    // one of ours is as far back as ours may go. Only batches that both blend, or
    // both do not, join: a translucent batch joined to an opaque one (the play
    // screen's backdrop and the side panel over it, from one sheet) would have the
    // whole screen blended to save one draw call.
    const int last = int(held_.size()) - 1;
    for (int j = last; j >= 0 && j >= last - kMergeReach; --j) {
        HeldBatch& h = held_[size_t(j)];
        if (h.batch.texture == batch_.texture && h.batch.blend == batch_.blend &&
            h.batch.opaque == batch_.opaque) {
            h.vertices.insert(h.vertices.end(), pending_.begin(), pending_.end());
            h.boxes.insert(h.boxes.end(), pendingBoxes_.begin(), pendingBoxes_.end());
            return;
        }
        const bool crosses = std::any_of(h.boxes.begin(), h.boxes.end(), [this](const Box& b) {
            return std::any_of(pendingBoxes_.begin(), pendingBoxes_.end(),
                               [&b](const Box& p) { return b.overlaps(p); });
        });
        if (crosses) break;
    }
    held_.push_back({batch_, pending_, pendingBoxes_});
}

void GlesRenderer::endHold() {
    if (!holding_) return;
    holding_ = false;
    if (colourClearPending_) {
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        stats_.pixelsCleared = double(viewportW_) * double(viewportH_);
        colourClearPending_ = false;
    }
    for (const HeldBatch& h : held_) drawBatch(h.batch, h.vertices.data(), int(h.vertices.size()));
    held_.clear();
}

void GlesRenderer::drawBatch(const Batch& batch, const Vertex* vertices, int count) {
    useProgram(batch.texture ? kTextured : kSolid, -1.0f);
    if (batch.texture) gl_.BindTexture(GL_TEXTURE_2D, batch.texture);
    if (batch.opaque == blendEnabled_) {
        if (batch.opaque)
            gl_.Disable(GL_BLEND);
        else
            gl_.Enable(GL_BLEND);
        blendEnabled_ = !batch.opaque;
    }
    if (!batch.opaque) applyBlend(batch.blend);
    submit(vertices, count, batch.source, !batch.opaque);
}

void GlesRenderer::useProgram(Program p, float alphaThreshold) {
    if (currentProgram_ != p) {
        gl_.UseProgram(programs_[p]);
        // Uniforms belong to a program, so the scale is sent at every switch. The threshold below
        // is sent on every call, since it can change while the program stays the same.
        gl_.Uniform2f(scaleUniform_[p], scaleX_, scaleY_);
        currentProgram_ = p;
    }
    if (thresholdUniform_[p] >= 0) gl_.Uniform1f(thresholdUniform_[p], alphaThreshold);
}

void GlesRenderer::applyBlend(const BlendFunc& blend) {
    if (blendKnown_ && blend == currentBlend_) return;
    // Colour as asked; alpha always "over", so the framebuffer stays opaque.
    gl_.BlendFuncSeparate(glFactor(blend.src), glFactor(blend.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    currentBlend_ = blend;
    blendKnown_ = true;
}

void GlesRenderer::submit(const Vertex* vertices, int count, const Texture2D* source, bool blended) {
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * GLsizeiptr(sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    gl_.DrawArrays(GL_TRIANGLES, 0, count);
    ++stats_.drawCalls;
    const double pixels = coveredPixels(vertices, count);
    stats_.pixelsFilled += pixels;
    if (blended) stats_.pixelsBlended += pixels;
    if (!recordFill_) return;
    for (FillShare& share : fillShares_)
        if (share.texture == source) {
            share.pixels += pixels;
            ++share.drawCalls;
            return;
        }
    fillShares_.push_back({source, pixels, 1});
}

double GlesRenderer::coveredPixels(const Vertex* vertices, int count) const {
    const float sx = float(viewportW_) * scaleX_ * 0.5f;  // design points to pixels
    const float sy = float(viewportH_) * scaleY_ * 0.5f;
    double pixels = 0;
    for (int i = 0; i + 2 < count; i += 3) {
        const Vec2 corners[3] = {{vertices[i].position.x * sx, vertices[i].position.y * sy},
                                 {vertices[i + 1].position.x * sx, vertices[i + 1].position.y * sy},
                                 {vertices[i + 2].position.x * sx, vertices[i + 2].position.y * sy}};
        pixels += areaInside(corners, float(viewportW_), float(viewportH_));
    }
    return pixels;
}

// ---------------------------------------------------------------- clipping
//
// Pixels inside the clips being drawn hold the stencil value stencilDepth_.
// Opening a clip raises the pixels it lets through by one (an inverted clip
// raises the whole parent area and lowers its shapes back); closing it lowers
// every pixel at the depth again, so the parent's area is as it was.

void GlesRenderer::drawCover() {
    const Size design = Director::getInstance()->getWinSize();
    const Color4B c(255, 255, 255, 255);
    const Vertex v[6] = {
        {{-design.width, -design.height}, c, {}},    {{2 * design.width, -design.height}, c, {}},
        {{-design.width, 2 * design.height}, c, {}}, {{-design.width, 2 * design.height}, c, {}},
        {{2 * design.width, -design.height}, c, {}}, {{2 * design.width, 2 * design.height}, c, {}}};
    useProgram(kSolid, -1.0f);
    submit(v, 6, nullptr, false);
}

void GlesRenderer::applyStencilForDepth() {
    if (stencilDepth_ == 0) {
        gl_.Disable(GL_STENCIL_TEST);
        return;
    }
    gl_.Enable(GL_STENCIL_TEST);
    // Only pixels inside every open clip hold exactly this depth. Content keeps the stencil as it
    // is, so later draws meet the same area.
    gl_.StencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GlesRenderer::beginStencil() {
    if (recording_ >= 0) {
        // A clip inside another clip's stencil: everything it draws adds to that stencil.
        clips_.push_back(Clip{.nested = true});
        return;
    }
    flush();
    endHold();
    clips_.push_back(Clip{});
    recording_ = int(clips_.size()) - 1;
}

void GlesRenderer::beginClippedContent(float alphaThreshold, bool inverted) {
    if (recording_ < 0 || recording_ != int(clips_.size()) - 1) return;  // nested, or no stencil begun
    Clip& clip = clips_.back();
    recording_ = -1;
    const std::vector<StencilDraw> shapes = std::move(clip.shapes);
    clip.shapes.clear();
    if (stencilDepth_ >= 255) {
        logWarning("OpenGL ES 2 renderer: clips nested deeper than 255; the innermost draws unclipped");
        return;
    }
    const int n = stencilDepth_;
    // A threshold of 1 or more tests nothing: the stencil shapes count as drawn.
    const bool alphaTest = alphaThreshold < 1.0f;

    gl_.Enable(GL_STENCIL_TEST);
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.StencilFunc(GL_EQUAL, n, 0xFF);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    if (inverted) {
        drawCover();
        gl_.StencilFunc(GL_EQUAL, n + 1, 0xFF);
        gl_.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
    for (const StencilDraw& shape : shapes) {
        const Program p = shape.texture ? (alphaTest ? kTexturedAlphaTest : kTextured)
                                        : (alphaTest ? kSolidAlphaTest : kSolid);
        useProgram(p, alphaThreshold);
        if (shape.texture) gl_.BindTexture(GL_TEXTURE_2D, shape.texture);
        submit(shape.vertices.data(), int(shape.vertices.size()), nullptr, false);
    }
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    haveBatch_ = false;
    stencilDepth_ = n + 1;
    clip.holdsLevel = true;
    applyStencilForDepth();
}

void GlesRenderer::endClip() {
    if (clips_.empty()) return;
    const Clip clip = std::move(clips_.back());
    clips_.pop_back();
    // After the pop, size() is the index of the clip just removed. Closing a nested clip at index
    // 1 leaves recording_ at 0, below the size of 1, so the outer stencil goes on recording.
    if (recording_ >= int(clips_.size())) recording_ = -1;  // closed before its content began
    if (!clip.holdsLevel) return;
    // The clip's content must be drawn before colour writes go off and its stencil level
    // disappears.
    flush();
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.StencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
    // Lowers the clip's pixels to the parent's depth, for example from 1 to 0. Pixels outside the
    // clip already hold a lower value and fail the test.
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    drawCover();
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    --stencilDepth_;
    applyStencilForDepth();
}

// ---------------------------------------------------------------- read-back

void GlesRenderer::finish() {
    flush();
    endHold();
    gl_.Finish();
}

bool GlesRenderer::readPixels(std::vector<uint8_t>* rgba, int* width, int* height) {
    if (!rgba) return false;
    flush();
    endHold();
    const int w = viewportW_;
    const int h = viewportH_;
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (gl_.GetError() != GL_NO_ERROR) return false;
    rgba->resize(bottomUp.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba->data() + size_t(y) * row, bottomUp.data() + size_t(h - 1 - y) * row, row);
    for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

}  // namespace engine
