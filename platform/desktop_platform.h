#pragma once

// A desktop platform's program-wide state (x11/, win32/): whether the cursor is shown. GLUT's
// callbacks carry no pointer of ours, so it is reached through one program-wide pointer, as the
// browser platform's state is (web/browser_platform.h).

#include "cursor_state.h"

struct DesktopPlatform {
  CursorState cursor;  // as last asked of the platform
};

// The platform's one state, defined by its pointer backend.
extern DesktopPlatform* const desktopPlatform;
