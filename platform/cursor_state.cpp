/*
 * Records the wanted cursor state and steps a display counter until it matches.
 */
#include "cursor_state.h"

bool changeCursor(CursorState& state, bool visible) {
  if (visible == state.shown) return false;
  state.shown = visible;
  return true;
}

void driveDisplayCounter(bool visible, int (*showCall)(bool show)) {
  if (visible) {
    // From -2, two raises reach 0.
    while (showCall(true) < 0) {
    }
  } else {
    while (showCall(false) >= 0) {
    }
  }
}
