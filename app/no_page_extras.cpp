/*
 * The desktop's page extras: start-up does nothing with the session.
 */
#include "page_extras.h"

void startPageExtras(DemoSession& /*session*/) {}
