/*
 * Stores the global demoSession's tick count at each redraw request.
 */
#include "fake_redisplay.h"

#include "demo_session.h"
#include "platform.h"

FakeRedisplay fakeRedisplay;

void requestRedisplay() {
  // Past capacity a request is only counted.
  if (fakeRedisplay.requests < FakeRedisplay::capacity)
    fakeRedisplay.ticks[fakeRedisplay.requests] = demoSession->tickCount;
  ++fakeRedisplay.requests;
}
