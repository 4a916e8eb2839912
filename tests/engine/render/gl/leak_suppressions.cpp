// This program opens GL contexts: keep the driver's own caches out of the leak report.
#include "tests/support/gl_leak_suppressions.h"
