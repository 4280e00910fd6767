#pragma once

// The page's part of the browser loop: what it does after each tick and how it draws a still.

struct DemoSession;

// The plotted figure's state and energy after a tick, into the plot's history.
void recordSample(DemoSession& session);

// Called as the renderer starts on each figure (FigureHook, context the session): the page's
// marked figure is tinted, and where each figure is drawn is noted for a tap to find it.
void beforePageFigure(void* session, int record);
