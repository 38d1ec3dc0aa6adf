#pragma once

#include <cstdint>
#include <functional>
#include <istream>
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
  ScriptRunner(platform::FrameDriver& driver, ScriptHost& host, std::ostream& out, std::ostream& err)
      : driver_(driver), host_(host), out_(out), err_(err) {}
  int Run(std::istream& script);
  // Runs one line; line numbers count from 1. Returns -1 to go on, else the exit code.
  int RunLine(const std::string& line, int number);

  // Splits a line into words; double quotes group words with spaces. At most maxWords words
  // are taken; the rest of the line is left unread.
  static bool Split(const std::string& line, std::vector<std::string>& words, std::string& error,
                    size_t maxWords = SIZE_MAX);

 private:
  platform::GameObject* Resolve(const std::string& name) const;
  // What an audio player does, as "CLIP playing|stopped [muted] [looping]"; false when there
  // is no active object with a player of that name.
  bool DescribeAudio(const std::string& name, std::string& line) const;
  int Fail(int number, const std::string& what);
  int Malformed(int number, const std::string& what);
  int RunBindings(const std::vector<platform::Binding>& bindings, int number);
  // The text after the first `skip` words of a line (for TEXT and VALUE that may hold spaces).
  static std::string Rest(const std::string& line, int skip);

  platform::FrameDriver& driver_;
  ScriptHost& host_;
  std::ostream& out_;
  std::ostream& err_;
};
