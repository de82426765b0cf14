// The standard descriptors a process was started without. A descriptor left closed (">&-")
// would be given to the next file this process opens, which would then receive what was meant
// for standard output or error (a report, a start-up message, a PNG for /dev/stdout), and
// standard input would read it. Each executable therefore first holds every closed one with a
// stand-in that refuses the use it was meant for, so it still fails as a closed one does.
#pragma once

namespace toerma {

// Holds standard input, output and error where they are closed: /dev/null opened only for
// writing in place of input, only for reading in place of output and error. Called first in
// every executable.
void hold_standard_descriptors();

// Whether fd (0, 1 or 2) was closed when the process started and is held by a stand-in.
bool standard_descriptor_held(int fd);

}  // namespace toerma
