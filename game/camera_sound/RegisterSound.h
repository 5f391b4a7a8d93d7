#pragma once
// Registers the sound service's component type.
void RegisterSoundComponents();
