/*
 * Replaces the platform's pointer calls with one global record that counts each call and holds the
 * pointer's position.
 */
#include "fake_pointer.h"

#include "platform.h"

FakePointer fakePointer;

bool readPointer(int& x, int& y) {
  ++fakePointer.reads;
  // A failed read leaves x and y as they were.
  if (!fakePointer.readable) return false;
  x = fakePointer.x;
  y = fakePointer.y;
  return true;
}

void movePointer(int x, int y) {
  ++fakePointer.moves;
  fakePointer.x = x;
  fakePointer.y = y;
}

void showCursor(bool visible) {
  if (visible) {
    ++fakePointer.showRequests;
  } else {
    ++fakePointer.hideRequests;
  }
}
