// A run on the page: the page's devices, its own file system with the sample program files, no
// environment, the program's standard output on the browser's console, and the pace of the
// page's control (PagePace, for as long as the run lasts).
#pragma once

#include <string>
#include <vector>

#include "apps/composition/compose_run.h"
#include "apps/toerma-web/page_pace.h"

namespace toerma {

inline RunSettings page_run_settings() {
  RunSettings settings;
  settings.system.environment = std::vector<std::string>{};
  return settings;
}

}  // namespace toerma
