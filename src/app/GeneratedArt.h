// Pictures the desktop program draws for itself, in memory, so that its default
// scene and the developer gallery need no shipped art: round gems, a star, a
// soft stripe pattern. Each call makes a new autoreleased texture.
#pragma once

#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace app {

// A round gem of `size` pixels in `color`, lit from the upper left, with a soft edge.
engine::Texture2D* makeGemTexture(int size, const engine::Color3B& color);
// A white five-pointed star of `size` pixels, opaque inside and transparent outside.
engine::Texture2D* makeStarTexture(int size);
// Diagonal stripes of two colours, `size` pixels square, 12-pixel bands.
engine::Texture2D* makeStripeTexture(int size, const engine::Color3B& a, const engine::Color3B& b);
// A rounded rectangle shaded from `top` to `bottom`, with a light rim; corner
// radius in pixels.
engine::Texture2D* makePanelTexture(int width, int height, int radius, const engine::Color3B& top,
                                    const engine::Color3B& bottom);

}  // namespace app
