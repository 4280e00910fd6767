#pragma once

// The page's part of the browser loop: what it does after each tick and how it draws a still.

struct DemoSession;

// The plotted figure's state and energy after a tick, and the work pushes put into it, into the
// plot's history.
void recordSample(DemoSession& session);

// The force of the drag's spring or of the Push button's kick, from the state after a tick, into
// the crowd's force of its figure for the next tick.
void setNextPush(DemoSession& session);

// Called as the renderer starts on each figure (FigureHook, context the session): the page's
// marked figure is tinted, and where each figure is drawn is noted for a tap to find it.
void beforePageFigure(void* session, int record);
