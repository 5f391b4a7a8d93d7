#pragma once
// Registers the camera's component types.
void RegisterCameraComponents();
