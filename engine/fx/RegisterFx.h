#pragma once
// Registers the effect components.
namespace engine {
void RegisterFxComponents();
}
