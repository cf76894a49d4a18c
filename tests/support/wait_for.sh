# Sourced by the script tests: a wait for a condition, never for a fixed time.
#
#   wait_for COMMAND...   runs COMMAND every tenth of a second until it succeeds; fails (status 1)
#                         once $wait_limit seconds (60) have passed without it
#
# The bound is there only for a real hang: a loaded machine with two cores takes seconds where an
# idle one takes milliseconds, and the test must pass the same on both. The caller's failure says
# what it waited for, with "within $wait_limit s".
wait_limit=60

wait_for() {
  local deadline=$((SECONDS + wait_limit))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
