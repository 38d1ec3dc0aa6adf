/*
 * Connects the game to its page through small pieces of inline JavaScript: saving, canvas
 * questions and links. The save hook is optional and skipped when the page doesn't define it, and
 * a missing context or attribute answers false.
 */
#include "app/web/Browser.h"

#include <emscripten.h>

#include "platform/Services.h"

namespace web {

void KeepSaveFiles() {
  EM_ASM({
    if (Module.zandorixKeepSave) Module.zandorixKeepSave();
  });
}

bool CanvasKeepsItsPixels() {
  return EM_ASM_INT({
           const gl = Module.ctx;
           const attributes = gl && gl.getContextAttributes && gl.getContextAttributes();
           return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
         }) != 0;
}

bool CanvasSeeThrough() {
  return EM_ASM_INT({
           const gl = Module.ctx;
           const attributes = gl && gl.getContextAttributes && gl.getContextAttributes();
           return attributes && attributes.alpha && attributes.premultipliedAlpha ? 1 : 0;
         }) != 0;
}

bool BrowserLinkOpener::Open(const std::string& url) {
  // Only plain https links: no script, data or other scheme reaches the browser.
  bool plain = url.rfind("https://", 0) == 0 && url.size() > 8;
  // The cast matters where char is signed: UTF-8 bytes above 127 would otherwise be negative and
  // refused along with spaces and control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>')
      plain = false;
  if (!plain) {
    platform::Env().log.Error("not opening the link \"" + url + "\": only https links are opened");
    return false;
  }
  // Set after the checks, so a refused link leaves the previous one in LastOpened.
  last_ = url;
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
  return true;
}

}  // namespace web
