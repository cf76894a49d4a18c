# Sourced by the window's bench scripts: start_xvfb WIDTHxHEIGHT starts a virtual X server of that
# size for the rest of the script ($DISPLAY), stop_xvfb ends it; the folder $work must exist.
xvfb_pid=""
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "no X server: $(cat "$work/xvfb.log")" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}
# The CPU time a process has run, all its threads, in nanoseconds.
run_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { print ns }'; }
# Waits until a process has used no CPU for half a second (it has drawn what it was asked to).
wait_quiet() {
  local before after
  for _ in $(seq 240); do
    before=$(run_ns "$1")
    sleep 0.5
    after=$(run_ns "$1")
    [ "$before" = "$after" ] && return 0
  done
  echo "process $1 never went quiet" >&2
  exit 1
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
