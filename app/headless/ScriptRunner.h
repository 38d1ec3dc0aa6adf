#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FrameDriver.h"
#include "platform/GameObject.h"
#include "platform/Status.h"

// What a front end does for the script runner: run one frame (the headless back end runs
// the driver; the window also pumps events, renders and paces), and take screenshots.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual void RunFrame(float dt) = 0;
  // Writes the current frame as PNG; fails with a reason when this front end cannot.
  virtual platform::Status Screenshot(const std::string& path) {
    (void)path;
    return "screenshot needs the window (run without --headless)";
  }
  // False once the player closed the window: the script stops.
  virtual bool Running() const { return true; }
};

// The headless back end: frames run the driver and nothing else.
class HeadlessHost : public ScriptHost {
 public:
  explicit HeadlessHost(platform::FrameDriver& d) : driver_(d) {}
  void RunFrame(float dt) override { driver_.Frame(dt); }

 private:
  platform::FrameDriver& driver_;
};

// Runs a script of commands, one a line, against the started game. Returns the process exit
// code: 0 when every command ran, 1 for a failed expectation or a fault of the game, 2 for a
// malformed line.
class ScriptRunner {
 public:
  // Scripts above this size are refused (a script is a few hundred lines).
  static constexpr size_t kMaxScriptBytes = 16u << 20;
  // The most frames one `frames` or `seconds` line runs, and the shortest frame time.
  static constexpr long kMaxFrames = 1000000000;
  static constexpr float kMinFrameTime = 1e-4f;

  ScriptRunner(platform::FrameDriver& driver, ScriptHost& host, std::ostream& out, std::ostream& err)
      : driver_(driver), host_(host), out_(out), err_(err) {}
  // Reads a script: a regular file of at most kMaxScriptBytes.
  static platform::Status Read(const std::string& path, std::string& text);
  int Run(std::istream& script);
  // Runs one line; line numbers count from 1. Returns -1 to go on, else the exit code.
  int RunLine(const std::string& line, int number);

  // Splits a line into words; double quotes group words with spaces. At most maxWords words
  // are taken; the rest of the line is left unread.
  static bool Split(const std::string& line, std::vector<std::string>& words, std::string& error,
                    size_t maxWords = SIZE_MAX);
  // A text as a message shows it: control bytes written as \xNN, so a line never reaches the
  // terminal raw.
  static std::string Printable(const std::string& text);
  // The object a script names: an active object, or a path A/B/C of children (or deeper
  // descendants) below the active object A; null when there is none.
  static platform::GameObject* Resolve(const std::string& name);

 private:
  using Args = std::vector<std::string>;
  // One command of the table: its name (two words for the kinds of expect and print), how
  // many words follow it, whether the last of them is the rest of the line as written (a
  // text or value that may hold blanks and quotes), and what a wrong count is told.
  struct Command {
    const char* name;
    size_t minArgs, maxArgs;
    bool rest;
    const char* usage;
    int (ScriptRunner::*run)(const Args&);
  };
  static const std::vector<Command>& Commands();

  int Frames(const Args& a);
  int Seconds(const Args& a);
  int Pointer(const Args& a);
  int Press(const Args& a);
  int PointerEvent(const Args& a);
  int Call(const Args& a);
  int Set(const Args& a);
  int Clock(const Args& a);
  int Focus(const Args& a);
  int Quit(const Args& a);
  int Advert(const Args& a);
  int ExpectText(const Args& a);
  int ExpectField(const Args& a);
  int ExpectExists(const Args& a);
  int ExpectChildren(const Args& a);
  int ExpectAudio(const Args& a);
  int ExpectUnknown(const Args& a);
  int PrintText(const Args& a);
  int PrintField(const Args& a);
  int PrintPref(const Args& a);
  int PrintAudio(const Args& a);
  int PrintLink(const Args& a);
  int PrintUnknown(const Args& a);
  int Screenshot(const Args& a);

  // What an audio player does, as "CLIP playing|stopped [muted] [looping]"; false when there
  // is no active object with a player of that name.
  bool DescribeAudio(const std::string& name, std::string& line) const;
  int Fail(const std::string& what);
  int Malformed(const std::string& what);
  int RunBindings(const std::vector<platform::Binding>& bindings);
  // The frame time of an optional DT word, or a malformed-line code.
  std::optional<float> FrameTime(const Args& a, size_t at);
  // The text after the first `skip` words of a line (for TEXT and VALUE that may hold spaces).
  static std::string Rest(const std::string& line, int skip);

  platform::FrameDriver& driver_;
  ScriptHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  int number_ = 0;       // the line being run
  std::string command_;  // its command's name, for the pointer events and the expect kinds
};
