#pragma once
// Registers the main menu's components.
void RegisterMenuComponents();
