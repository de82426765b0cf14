// The pace control's calls: the page is asked at the start of a run, and tells of a change.
#include "apps/toerma-web/page_pace.h"

#include <emscripten.h>

#include "services/pacing.h"

namespace toerma {
namespace {

EM_JS(int, page_pc_pace, (), { return Module.page.pcPace && Module.page.pcPace() ? 1 : 0; });

Machine* running = nullptr;  // the machine of the run in progress

}  // namespace

PagePace::PagePace(Machine& m) {
  running = &m;
  set_pace(m, page_pc_pace() ? Pace::pc : Pace::instant);
}

PagePace::~PagePace() {
  running = nullptr;
}

}  // namespace toerma

// The control changed: 1 for the PC's pace, 0 for the instant one. Called while the program
// has given the browser the thread, between its statements.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_set_pace(int pc) {
  if (toerma::running)
    toerma::set_pace(*toerma::running, pc ? toerma::Pace::pc : toerma::Pace::instant);
}
