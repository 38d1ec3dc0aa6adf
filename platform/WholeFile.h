#pragma once

#include <string>
#include <string_view>

#include "platform/Status.h"

namespace platform {

// Every file the game replaces is replaced whole, by the routines here: a reader (or a power
// cut, or a kill) finds either the old content or the new one, never a part. They are the only
// place that renames files.

// Writes text as the whole new content of path: into a temporary file beside it, flushed and
// synced, renamed over path, and the folder synced. On a failure path keeps what it held (or
// stays absent), no temporary is left, and the answer is one line: "cannot write PATH: why"
// ("cannot write WHAT PATH: why" with what, "the report"). Only when the folder alone cannot
// be synced is path new already; the line says so. mode: the file's permissions, before the
// umask.
Status WriteFileWhole(const std::string& path, std::string_view text, unsigned mode = 0644,
                      const std::string& what = "");

// Puts from, a file (or folder) made whole by other means (a copy, a database backup), in place
// of to: from synced, renamed over to, the folder synced. On a failure to is untouched and from
// is left where it is, for the caller to remove or to keep for a later try; but when only the
// folder cannot be synced, to is new already, and the line says so.
Status MoveIntoPlace(const std::string& from, const std::string& to);

// Renames from to to and syncs the folder, the content as it is: a damaged file set aside
// under a free name.
Status MoveAside(const std::string& from, const std::string& to);

// Syncs the entries of a folder (names made, removed or renamed in it) to the disk.
Status SyncFolder(const std::string& folder);

}  // namespace platform
