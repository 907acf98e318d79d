#pragma once
// Whether another copy of the program runs from the same program folder: the
// copy that asks first takes an exclusive lock on "kv41700.lock" there and keeps
// it for its whole run; a later copy cannot take it.
namespace Platform {

// True when this copy holds the lock (taken now when nobody else holds it);
// false while another copy holds it.
bool HoldProgramLock();
// Gives the lock up (tests; the lock ends with the process anyway).
void ReleaseProgramLock();

}  // namespace Platform
