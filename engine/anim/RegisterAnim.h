#pragma once
// Registers the animation components.
namespace engine {
void RegisterAnimComponents();
}
