/*
 * Defines the browser platform's one state and the pointer the rest reach it through.
 */
#include "browser_platform.h"

namespace {

BrowserPlatform state;

}  // namespace

BrowserPlatform* const browserPlatform = &state;
