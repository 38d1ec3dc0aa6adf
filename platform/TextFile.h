#pragma once

#include <cstddef>
#include <string>

#include "platform/Status.h"

namespace platform {

// Reads a whole file of at most maxBytes into text. Only a regular file is read: a folder,
// a device or a pipe fails at once (it is opened without waiting for a writer), as does a
// file above the limit. The failure says why in a few words, without the path.
Status ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text);

}  // namespace platform
