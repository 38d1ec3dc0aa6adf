#pragma once

// Registers every controller class, operation and class-wide field of the game with the
// platform's registry. Call once per process, before the scene is loaded.
void RegisterGame();
