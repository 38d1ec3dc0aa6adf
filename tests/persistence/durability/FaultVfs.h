#pragma once

#include <random>
#include <string>

// A SQLite VFS for tests, named "faulty", over the system's own. Every write passes through
// to the real file and is remembered until the file is synced. It can
//  - cut the power: at the n-th sync (or write) every call from then on fails, and
//    SurvivePowerCut() leaves each file as a disk would after the cut: what was synced, plus
//    each later write either lost, landed or garbled;
//  - fail one call: the n-th write (with SQLITE_FULL or an I/O error), sync or open.
namespace fault_vfs {

struct Plan {
  long cutAtSync = -1;  // 1-based; -1: never
  long cutAtWrite = -1;
  long failWrite = -1;  // one-shot faults, 1-based, counted from Arm()
  bool failWriteAsFull = false;
  long failSync = -1;
  long failOpen = -1;
  // Bytes the files may hold together (a disk that fills up); -1: no limit. A write that
  // would grow them beyond it fails with SQLITE_FULL.
  long byteBudget = -1;
};

struct Counts {
  long writes = 0, syncs = 0, opens = 0;
};

// Registers the VFS (once). Files opened through it are tracked from their state at open.
void Register();
// Sets the plan and zeroes the counts; forgets earlier files.
void Arm(const Plan& plan);
const Counts& Seen();
// Changes the byte budget of the armed plan (space freed or taken while the game runs).
void SetByteBudget(long bytes);
// The bytes the tracked files hold now.
long BytesHeld();
bool PowerIsCut();
// True once the one-shot fault of the plan has fired.
bool FaultFired();
// Rewrites every tracked file to what survives the cut (call after closing every handle).
void SurvivePowerCut(std::mt19937& random);

}  // namespace fault_vfs
