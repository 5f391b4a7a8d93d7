#pragma once
// Registers the render module's component types (Camera, SpriteRenderer).
namespace engine {
void RegisterRenderComponents();
}
