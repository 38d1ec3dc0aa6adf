#pragma once

#include <string>

// Helpers for unit tests: each test runs in its own process, so the class-wide game state
// starts fresh in every test.

// The folder of the game's scene file.
std::string TestAssetsDir();
// Registers the game and loads a scene from JSON text (objects list only: pass the inside of
// "objects": [...]). Checks of objects the code needs are skipped so tests stay small.
void LoadTestScene(const std::string& objectsJson);
// Loads the game's own scene file (assets/scene.json).
void LoadGameScene();
// Registers the game, loads the game's own scene and runs the start steps.
void StartGame();
// Runs n frames of dt seconds.
void RunFrames(int n, float dt = 1.0f / 60.0f);

// A readable name for a row of a parameter table: its number and the text of its case, with
// every character that a test name cannot hold replaced.
std::string CaseName(size_t index, const std::string& text);
