#pragma once
// The full drive scan as the user sees it: the window is hidden, the search dialog
// shows the animation and the counts while the walk runs on a worker, and at the end
// the dialog goes away, the library is replaced and the window comes back.

#include "library/DriveScanner.h"

#include <functional>

class Clock;
class QWidget;
class SongLibrary;

// False (nothing changes) while another scan runs.  onFinished runs on the user-
// interface thread once the library holds the new songs and window is shown again; the
// caller applies the directory filter there, and carries out a close request that came
// during the scan.
bool RunDriveScan(SongLibrary& library, Clock& clock, ScanPlan plan, QWidget* window,
                  std::function<void()> onFinished);
