#pragma once

// True under CI (CI=true): a test whose tools are missing fails there instead of being skipped.
bool onCi();
