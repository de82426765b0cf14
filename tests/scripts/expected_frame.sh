# Sourced by the checks of the hosts that show frames (after tally.sh, with $build set):
# expected_frame PROGRAM PNG [OPTION...] writes the frame toerma-capture draws of PROGRAM,
# which the host must then show pixel for pixel.
expected_frame() {
  local program=$1 png=$2
  shift 2
  "$build/toerma-capture" --program "$program" --png "$png" "$@" >/dev/null ||
    fail "toerma-capture could not write the frame of $program"
}
