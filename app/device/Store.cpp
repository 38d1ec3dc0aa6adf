#include "app/device/Store.h"

#include <cstdlib>

// Placeholder until the file-backed store is built: the game plays on an in-memory store.
std::unique_ptr<platform::Prefs> OpenPlayerStore(const std::string& dataDir, std::string& error) {
  (void)dataDir;
  (void)error;
  return std::make_unique<platform::MemoryPrefs>();
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zandorix";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zandorix";
  return ".zandorix";
}
