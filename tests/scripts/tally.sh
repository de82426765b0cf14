# Sourced by every check script: the checks go on after a failure and count the failures. $work,
# a temporary folder removed on exit; fail MESSAGE says what failed, in the check's name;
# give_up MESSAGE fails where nothing after could be checked, and ends at once; end_checks
# SUMMARY ends with status 1 after any failure, and otherwise prints SUMMARY.
check_name=$(basename "$0" .sh)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "$check_name: $*"
  failures=$((failures + 1))
  # A check may say more about a failure: what the program it runs wrote, for example.
  if declare -F failure_details >/dev/null; then failure_details; fi
}
give_up() {
  fail "$*"
  end_checks
}
end_checks() {
  if ((failures)); then
    echo "$check_name: $failures failures"
    exit 1
  fi
  echo "$check_name: $1"
}
