#pragma once
// Draws every active canvas, back to front, as a screen drawer of the render system: images
// (sprite or plain colour, fills included), texts and sprite views, in their draw colours.
namespace engine {

class RenderSystem;

void DrawCanvases(RenderSystem& render);

}  // namespace engine
