#pragma once
// Registers the interface component types with their authored fields.
namespace engine {
void RegisterUIComponents();
}
