/*
 * Makes a folder refuse writes by mounting over it in a mount namespace private to the calling
 * thread. The constructor enters the namespace, mounts, then proves the refusal with a probe
 * write; a failed step records its name and leaves the object inactive. The flags record how far
 * it got, so that the destructor undoes just those steps. Construction and destruction must happen
 * on the same thread.
 */
#include "MountedFolder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace TestSupport {

namespace {

namespace fs = std::filesystem;

// The file that takes a full folder's room to the last byte.
constexpr const char* Filling = "/.filling";

// The files directly in the folder, with their bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

}  // namespace

MountedFolder::MountedFolder(const std::string& folder, Kind kind) : folder_(folder) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    // This descriptor is the way back: the destructor hands it to setns, so it stays open for the
    // object's life.
    saved_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (saved_ < 0) {
        Fail("open the mount namespace");
        return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        Fail("unshare");
        return;
    }
    unshared_ = true;
    // A new namespace can inherit shared propagation; without this the mounts below could show in
    // the original namespace too.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Fail("make / private");
        return;
    }
    if (!Mount(kind)) return;
    // Whoever writes is refused now.
    const std::string probe = folder_ + "/probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // An empty file may still be created on a full disk, so only a byte written and synced
        // counts as a write.
        const bool written = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
        ::close(fd);
        ::unlink(probe.c_str());
        if (written) {
            Fail("the folder still takes writes");
            return;
        }
    }
    active_ = true;
}

bool MountedFolder::Mount(Kind kind) {
    if (kind == Kind::ReadOnly) {
        // A plain bind ignores the read-only flag, so the folder is first bound onto itself and
        // then remounted read-only.
        if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return Fail("bind"), false;
        mounted_ = true;
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return Fail("remount read-only"), false;
        return true;
    }
    // Read before the mount, which hides the folder's own files.
    const std::map<std::string, std::string> files = FilesOf(folder_);
    size_t bytes = 0;
    for (const auto& [name, content] : files) bytes += content.size();
    // Room for the contents plus 1 MiB: files of 3,000,000 bytes ask for size=4048576.
    const std::string size = "size=" + std::to_string(bytes + (1 << 20));
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, size.c_str()) != 0) return Fail("mount a file system"), false;
    mounted_ = true;
    for (const auto& [name, content] : files) {
        std::ofstream out(folder_ + "/" + name, std::ios::binary);
        out << content;
        if (!out.flush()) return Fail("carry the files over"), false;
    }
    // The rest of the room taken, to the last byte.
    const int fd = ::open((folder_ + Filling).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("make the filling"), false;
    const std::vector<char> block(1 << 16, 'x');
    // Each refused write halves the chunk, from 65536 down to 1 and then 0, which ends the loop.
    // The small chunks fill what the large ones could not.
    for (size_t chunk = block.size(); chunk > 0;)
        if (::write(fd, block.data(), chunk) < 0) chunk /= 2;
    ::close(fd);
    return true;
}

// True once only: a second call finds no filling to remove.
bool MountedFolder::Free() { return active_ && ::unlink((folder_ + Filling).c_str()) == 0; }

MountedFolder::~MountedFolder() {
    // Unmounted while still in the private namespace, before setns leaves it. Detaching works even
    // if a file there is still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (unshared_) ::setns(saved_, CLONE_NEWNS);
    if (saved_ >= 0) ::close(saved_);
}

void MountedFolder::Fail(const char* step) { failure_ = std::string(step) + ": " + std::strerror(errno); }

}  // namespace TestSupport
