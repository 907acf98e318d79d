#pragma once
// Whether another program holds a serial device. The probe leaves such a device
// alone: nothing is written to it and its settings are not touched. A device is
// held when
//   - a UUCP lock file names it (<lock folder>/LCK..<name>, name the device's
//     file name, or that of the device a link leads to) and the process the
//     file names still runs;
//   - another process has it open (seen in /proc/<pid>/fd);
//   - it is in exclusive use (TIOCEXCL), or another open file holds the lock
//     the supervisor's serial port takes (flock), or it refuses a non-blocking
//     open (SerialProbeLine checks these while opening it).
// Without the rights to look into another user's processes the tool sees only
// its own user's; the exclusive-use and lock checks still hold then.
#include <string>

namespace HeldDevices {

// The folder of the UUCP lock files: KV41700_LOCKS when set, else /var/lock/;
// ending with "/".
std::string LockFolder();

// A lock file in lockFolder names the device, and the process it names still
// runs or it cannot be read as naming one. A lock whose process has ended is
// stale and holds nothing.
bool LockedByLockFile(const std::string& device, const std::string& lockFolder);

// A process other than this one has the device (the character device the path
// leads to) open.
bool OpenInAnotherProcess(const std::string& device);

}  // namespace HeldDevices
