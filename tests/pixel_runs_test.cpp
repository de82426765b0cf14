// The run operations as the build compiles them (in groups of 16 where the processor has them),
// against plain pixel loops.
#define TOERMA_RUNS_SUITE PixelRuns
#include "support/pixel_runs_checks.h"
