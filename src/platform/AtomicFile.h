#pragma once
// A file written whole or not at all: the bytes go to a temporary file beside
// the target, which is then renamed over it, so a failed write (a full disk, a
// folder that cannot be written) leaves any earlier file as it was.
#include <optional>
#include <string>

namespace Platform {

// Nothing when written; otherwise why not (the temporary file is removed).
std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace Platform
