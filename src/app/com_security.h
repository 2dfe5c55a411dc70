// The program's COM security, set once at start-up after COM is initialised. System Restore
// (the restore point before an uninstall run) calls back into the program from the system's
// service accounts; without a process security that lets LocalService, NetworkService and
// System call in, SRSetRestorePointW fails on Windows.
#pragma once

namespace tavik {

// Calls CoInitializeSecurity with an access list for the administrators, the process's own
// user and the three service accounts; false when any step fails (the program goes on: the
// restore point step then reports that no restore point was made).
bool InitializeComSecurity();

}  // namespace tavik
