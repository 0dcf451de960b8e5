#pragma once

// Registers the level-loading and world hand-over systems with the content registry.
void RegisterWorldTypes();
