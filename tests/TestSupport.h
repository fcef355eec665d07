// Small helpers shared by the engine and game tests.
#pragma once

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace testing_support {

// Collects every log line while it lives, then puts the previous sink back.
class LogCapture {
public:
    LogCapture() {
        previous_ =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

// A node that tells when it is freed.
class WatchedNode : public engine::Node {
public:
    static WatchedNode* create(bool* freed) {
        auto* n = engine::createObject<WatchedNode>();
        n->freed_ = freed;
        return n;
    }
    ~WatchedNode() override { *freed_ = true; }

private:
    ENGINE_ALLOW_CREATE;
    WatchedNode() = default;
    bool* freed_ = nullptr;
};

// Keeps every triangle batch it is asked to draw.
class RecordingRenderer : public engine::Renderer {
public:
    struct Call {
        const engine::Texture2D* texture = nullptr;
        std::vector<engine::Vertex> vertices;
        engine::BlendFunc blend;
    };
    void beginFrame(const engine::Color4B&) override { calls.clear(); }
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices, int count,
                       const engine::BlendFunc& blend) override {
        calls.push_back({texture, std::vector<engine::Vertex>(vertices, vertices + count), blend});
    }
    void beginStencil() override {}
    void beginClippedContent(float, bool) override {}
    void endClip() override {}

    // The corners of a drawQuad call: bottom-left, bottom-right, top-left, top-right.
    static std::vector<engine::Vertex> corners(const Call& call) {
        return {call.vertices[0], call.vertices[1], call.vertices[2], call.vertices[5]};
    }
    std::vector<Call> calls;
};

}  // namespace testing_support
