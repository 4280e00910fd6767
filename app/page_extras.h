#pragma once

struct DemoSession;

// What the platform adds to the program, set up by main before the window: nothing on a desktop
// (no_page_extras.cpp); in a browser the page's own state, pictures and hooks (web/page_start.cpp).
void startPageExtras(DemoSession& session);
