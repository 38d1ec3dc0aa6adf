#pragma once

#include <memory>
#include <string>

#include "persistence/SaveKeys.h"
#include "platform/Prefs.h"

// What moving a save, restoring a backup and keeping dated backups need of the player's
// store, apart from its keys: a commit that says whether the file holds it, and a sound copy
// of the file as it stands (made by SQLite, never a copy of a file being written).
class SaveStore {
 public:
  virtual ~SaveStore() = default;
  virtual platform::Prefs& Values() = 0;
  // Commits every change as one transaction; false when it did not reach the file.
  virtual bool CommitAndWait() = 0;
  // Brings the store's own backup copy up to date; false when it cannot. The copy is then
  // a complete SQLite file at SoundCopyPath.
  virtual bool RefreshSoundCopy() = 0;
  virtual std::string SoundCopyPath() const = 0;
  virtual const std::string& Dir() const = 0;
};

// Opens the player's store in dir as the game does (the folder's lock included). Null with
// the store's own one-line reason when another copy of the game holds the folder.
std::unique_ptr<SaveStore> OpenSaveStore(const std::string& dir, std::string& error);
// The same view of a store the game has open already; null when it is not the player's
// SQLite store (the in-memory store of a script).
std::unique_ptr<SaveStore> ViewSaveStore(platform::Prefs& prefs, const std::string& dir);

// The saved game's rows as the store holds them, key by key in the table's order; keys the
// store lacks are left out.
SavedRows ReadSavedRows(const platform::Prefs& prefs);
// Checks every row: a known key, a value of its kind and in range, and the saved-game marker
// present. Returns the empty text or what is wrong (the first fault).
std::string CheckSavedRows(const SavedRows& rows);
// Replaces the saved game with rows: every key of the table is written or deleted, and the
// store commits them as one transaction. False when the file did not take it.
bool ReplaceSavedRows(SaveStore& store, const SavedRows& rows);
