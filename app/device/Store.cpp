#include "app/device/Store.h"

#include <cstdlib>

#include "app/device/SqliteStore.h"
#ifdef __EMSCRIPTEN__
#include "app/web/Browser.h"
#endif

std::unique_ptr<platform::Prefs> OpenPlayerStore(const std::string& dataDir, std::string& error, bool paced) {
  SqliteStoreOptions options;
  options.waitForEachSave = !paced;
#ifdef __EMSCRIPTEN__
  // The browser build runs no threads: each commit writes its save, and the page copies the
  // folder to the browser's lasting storage after it.
  options.writerThread = false;
  options.afterWrite = [] { web::KeepSaveFiles(); };
#endif
  return SqliteStore::Open(dataDir, error, options);
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zandorix";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zandorix";
  return ".zandorix";
}
