/*
 * Writes the bytes to a neighbouring file and renames it over the target once it is complete; each
 * failure is returned as text.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace Platform {

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot create " + temp + ": " + std::strerror(errno);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show up only here; the stream is
        // therefore tested afterwards.
        out.close();
        if (!out) {
            // Saved first, because remove may change errno.
            const std::string why = std::strerror(errno);
            std::remove(temp.c_str());
            return "cannot write " + temp + ": " + why;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(temp.c_str());
        return "cannot replace " + path + ": " + why;
    }
    return std::nullopt;
}

}  // namespace Platform
