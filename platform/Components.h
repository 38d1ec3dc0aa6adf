#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TextFit.h"

namespace platform {

// One scene binding: a registered operation and the argument the scene passes to it.
struct Binding {
  std::string call;  // "Class.Operation"
  std::string arg;   // converted to the operation's parameter type when it runs
  bool hasArg = false;
};

enum class TextAlign { Left, Center, Right };

struct TextLabel {
  std::string text;
  // A caption the scene gives in both languages; the language refresh writes one of them into
  // text. Both empty for texts the game writes itself.
  std::string captionEN;
  std::string captionRU;
  Color color{0, 0, 0, 1};
  int fontSize = 36;
  TextAlign align = TextAlign::Center;
  bool bold = false;
  TextFit fit;  // how the text keeps inside the object's size (none unless the scene gives one)
};

struct Image {
  Color color{1, 1, 1, 1};
  std::string picture;   // resource path of the picture shown; empty: none
  int cornerRadius = 0;  // drawing hint for the renderer
};

struct Slider {
  double value = 0;
  double min = 0;
  double max = 1;
  bool toggle = false;  // a two-position switch (off at min, on at max), drawn as one
};

struct Button {
  std::vector<Binding> onClick;
  // The looks a front end draws besides pressed and under the pointer: selected while the
  // registry field selectedField holds one of selectedValues (none named: never), and not
  // usable while the button's image has the colour of the image of the scene object named
  // disabledLike (empty: always usable).
  std::string selectedField;
  std::vector<std::string> selectedValues;
  std::string disabledLike;
};

// Pointer handlers of an object: finger down and up on it, a held finger entering or leaving it.
struct PointerHandlers {
  std::vector<Binding> onDown;
  std::vector<Binding> onUp;
  std::vector<Binding> onEnter;
  std::vector<Binding> onExit;
};

// A scrolling list: its child "Content" moves; the object's own size is the viewport.
struct ScrollView {
  double offset = 0;  // how far the content is scrolled up, in logical pixels
  bool vertical = true;
};

// A particle effect such as the money shower. Children with an effect of their own follow
// Play and Stop when withChildren is set.
struct ParticleEffect {
  bool playing = false;
  Color color{1, 0.85f, 0.2f, 1};
};

struct AudioPlayer {
  std::string clip;  // resource path of the current clip
  bool playing = false;
  bool mute = false;
  bool loop = false;
  double volume = 1;
};

}  // namespace platform
