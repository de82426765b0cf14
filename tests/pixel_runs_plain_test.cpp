// The plain loops of the run operations, which builds without 16-byte vectors take, against
// plain pixel loops: built here beside the form the rest of the build uses, so that every build
// proves both. The fill uses only what the run operations return and write, which both forms
// must give as these pixel loops do.
#define TOERMA_PLAIN_RUNS 1
#define TOERMA_RUNS_SUITE PlainPixelRuns
#include "support/pixel_runs_checks.h"
