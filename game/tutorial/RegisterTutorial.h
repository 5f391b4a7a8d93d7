/*
 * Declares the one call that registers the tutorial's component types.
 */
#pragma once
void RegisterTutorialComponents();
