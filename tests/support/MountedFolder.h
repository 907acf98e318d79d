#pragma once
// A program folder whose disk refuses writes, in a mount namespace of this
// thread's own, whoever writes (root included) as the tests run: bound
// read-only onto itself (every write fails with EROFS), or the files directly
// in it (not its subfolders) carried over onto a small file system of its own
// that is then filled to the last byte (every write that needs room fails with
// ENOSPC, as on a full disk).
// Gone, the folder is the one it was, its files as they were, and the thread
// is back in the namespace it came from.
#include <string>

namespace TestSupport {

class MountedFolder {
public:
    enum class Kind { ReadOnly, Full };
    MountedFolder(const std::string& folder, Kind kind);
    ~MountedFolder();
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;
    // False when the folder could not be made so (Failure says which step).
    bool Active() const { return active_; }
    const std::string& Failure() const { return failure_; }
    // A full folder's disk freed (what filled it removed): writes take room
    // again, on the same file system, what was written on it kept.
    bool Free();

private:
    bool Mount(Kind kind);
    void Fail(const char* step);

    std::string folder_, failure_;
    int saved_ = -1;
    bool unshared_ = false, mounted_ = false, active_ = false;
};

}  // namespace TestSupport
