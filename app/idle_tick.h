#pragma once

struct DemoSession;

// One tick: the animation moved on past the frames drawn since the last tick, the whole crowd
// stepped, a redraw asked for on every redrawDivisor-th tick, then the mouse-look step.
void runTick(DemoSession& session);
