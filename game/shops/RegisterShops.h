/*
 * Declares the single call that registers the shops' component types.
 */
#pragma once
void RegisterShopComponents();
