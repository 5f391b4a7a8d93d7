#pragma once
// Registers the audio component types with their authored fields.
namespace engine {
void RegisterAudioComponents();
}
