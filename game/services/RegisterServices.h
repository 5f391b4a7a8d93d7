#pragma once
// Registers the advert and analytics components.
void RegisterServiceComponents();
