// zandorix-glprobe: prints the OpenGL renderer of the display the environment names
// (GL_RENDERER) on one line and exits 0; prints nothing when the display has no OpenGL. The
// game starts it (fork, then exec) on a display it has not seen, so that neither the game nor
// a copy of its memory ever loads the GL driver.
#include <SDL.h>
#include <unistd.h>
#if defined(ZANDORIX_PROBE_X11)
#include <X11/Xlib.h>
#endif

#include <cstdio>
#include <string>

// In a sanitizer build the GL driver's own memory, kept to the end, is no fault of the probe's.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }  // NOLINT(bugprone-reserved-identifier)

namespace {
// True for an X display that offers no direct rendering (neither DRI3 nor DRI2, as a virtual
// display's): its OpenGL can only be drawn on the CPU, which is told without loading the GL
// driver at all (that alone takes more memory than the whole game).
bool XWithoutDirectRendering() {
#if defined(ZANDORIX_PROBE_X11)
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return false;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  int op = 0, event = 0, error = 0;
  const bool direct =
      XQueryExtension(d, "DRI3", &op, &event, &error) || XQueryExtension(d, "DRI2", &op, &event, &error);
  XCloseDisplay(d);
  return !direct;
#else
  return false;
#endif
}
}  // namespace

int main(int, char**) {
  // A GL driver that hangs must not keep the probe alive.
  alarm(10);
  if (XWithoutDirectRendering()) {
    std::printf("software rasterizer (the X display offers no direct rendering)\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
  std::string name;
  SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (w) {
    if (SDL_GLContext gl = SDL_GL_CreateContext(w)) {
      using GetString = const unsigned char* (*)(unsigned);
      auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      const unsigned kRenderer = 0x1F01;
      if (const unsigned char* s = get ? get(kRenderer) : nullptr) name = reinterpret_cast<const char*>(s);
      if (name.empty()) name = "unknown";
      SDL_GL_DeleteContext(gl);
    }
    SDL_DestroyWindow(w);
  }
  SDL_Quit();
  for (char& c : name)
    if (c == '\n' || c == '\r') c = ' ';
  if (!name.empty()) std::printf("%s\n", name.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
