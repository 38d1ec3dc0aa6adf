#pragma once

#include <string>

#include "platform/Status.h"

struct sqlite3;

// Copies the whole main database of from into a new file at path with SQLite's backup
// interface; whatever stood at path (and its -journal, -wal and -shm) goes first. The copy is a
// file of its own: it carries no log flag, so it opens without a -wal beside it. It is not
// synced: platform::MoveIntoPlace puts it where it belongs. On a failure (the source busy or
// locked by another connection, a full disk, ...) the copy and its side files are removed and
// the answer is one line naming path and SQLite's reason. vfs: the VFS the copy is written
// through (null: the default).
platform::Status CopyDatabase(sqlite3* from, const std::string& path, const char* vfs = nullptr);

// Removes a database file with the -journal, -wal and -shm that SQLite may keep beside it
// (files only: a folder of one of these names stays).
void RemoveDatabaseFile(const std::string& path);
