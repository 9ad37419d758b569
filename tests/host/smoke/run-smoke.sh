#!/usr/bin/env bash
# Smoke test of the window host: the window opens at the device's size and
# draws, a click from outside reaches the scene and another the UI view,
# Ctrl+Q and SIGTERM end the process cleanly. Screenshots go to OUT.
set -u
bin=$1
out=$2
mkdir -p "$out"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# The sanitizer runtime the environment may preload is for the program
# alone, not for the system's tools (the session bus among them).
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
# Each run writes files of its own, made empty before it starts: waiting
# must never read what an earlier run wrote.
log=stdout
fail() { echo "host smoke: $*"; cat "$out/$log.txt" "$out/$log-err.txt" 2>/dev/null; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
waitfor() {  # pattern, tenths of a second
  for _ in $(seq "$2"); do grep -q "$1" "$out/$log.txt" && return 0; sleep 0.1; done
  return 1
}
start() {
  log=$1
  : >"$out/$log.txt"
  : >"$out/$log-err.txt"
  env ${preload:+LD_PRELOAD="$preload"} ${runenv:-} "$bin" "${@:2}" >"$out/$log.txt" 2>"$out/$log-err.txt" &
  pid=$!
}

start click
waitfor "^frames drawn" 300 || fail "no frames"
waitfor "^sheet presented" 50 || fail "the sheet was not presented"
wid=$(xdotool search --onlyvisible --name "Orvanta smoke" | head -1)
[ -n "$wid" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 375 ] || fail "window width $WIDTH, want 375"
[ "$HEIGHT" -ge 667 ] || fail "window height $HEIGHT, want at least 667"
# GL that draws on the CPU: the window is composed by cairo.
if grep -qiE "^gl renderer .*(llvmpipe|softpipe)" "$out/$log.txt"; then
  grep -q "^window renderer GskCairoRenderer$" "$out/$log.txt" || fail "software GL, and the window not composed by cairo"
fi
import -window "$wid" "$out/window.png" || fail "no screenshot"

xdotool mousemove --window "$wid" 187 250 click 1
waitfor "^scene began 1 " 50 || fail "the click did not reach the scene"
waitfor "^scene ended 1" 50 || fail "the scene saw no end of the touch"
xdotool mousemove --window "$wid" 187 $((HEIGHT - 167 + 92)) click 1
waitfor "^button tapped" 50 || fail "the click did not reach the button"
grep -c "^scene began" "$out/$log.txt" | grep -qx 1 || fail "the view's touch reached the scene"
sleep 0.3
import -window "$wid" "$out/window-after-clicks.png" || fail "no screenshot"

# Typing into the text field: text, Backspace, the arrows, Return.
xdotool mousemove --window "$wid" 187 $((HEIGHT - 167 + 138)) click 1
sleep 0.2
xdotool type --delay 30 "Hxy"
xdotool key --delay 30 BackSpace Left
xdotool type --delay 30 "i"
xdotool key --delay 30 End
xdotool type --delay 30 "!"
waitfor "^field text Hix!$" 50 || fail "the typed keys did not reach the text field"
sleep 0.3
import -window "$wid" "$out/window-typed.png" || fail "no screenshot"
xdotool key Return
waitfor "^field returned Hix!$" 50 || fail "Return did not reach the text field"

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the process"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc after Ctrl+Q"
grep -q "^terminated cleanly" "$out/$log.txt" || fail "no clean end after Ctrl+Q"
grep -q "CRITICAL" "$out/$log-err.txt" && fail "GTK reported a fault"

# A file on the command line reaches the program once it has launched.
picture="$out/picture one.png"
: >"$picture"
# The renderer the user names is the one used.
runenv=GSK_RENDERER=gl start term "$picture"
waitfor "^frames drawn" 300 || fail "no frames (second run)"
grep -q "^window renderer GskGLRenderer$" "$out/$log.txt" || fail "GSK_RENDERER=gl was not followed"
waitfor "^opened $picture\$" 50 || fail "the file on the command line was not opened"
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the process"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
grep -q "^terminated cleanly" "$out/$log.txt" || fail "no clean end after SIGTERM"
grep -q "CRITICAL" "$out/$log-err.txt" && fail "GTK reported a fault"
# Open With on a running instance: on a session bus of its own, a second
# instance hands its file to the first and ends.
# Without accessibility: its services, started on that bus, can outlive it
# and hold the test's output open.
if command -v dbus-run-session >/dev/null; then
  export ORVANTA_SMOKE_UNIQUE=1
  export GTK_A11Y=none
  dbus-run-session -- bash -c '
    bin=$1; out=$2; picture=$3; preload=$4
    : >"$out/unique.txt"
    env ${preload:+LD_PRELOAD="$preload"} "$bin" >"$out/unique.txt" 2>"$out/unique-err.txt" &
    pid=$!
    ok=0
    for _ in $(seq 300); do grep -q "^frames drawn" "$out/unique.txt" && ok=1 && break; sleep 0.1; done
    [ $ok -eq 1 ] || { echo "host smoke: no frames (unique)"; kill $pid; exit 1; }
    env ${preload:+LD_PRELOAD="$preload"} "$bin" "$picture" >"$out/unique-second.txt" 2>&1 || { echo "host smoke: the second instance failed"; kill $pid; exit 1; }
    ok=0
    for _ in $(seq 50); do grep -q "^opened $picture\$" "$out/unique.txt" && ok=1 && break; sleep 0.1; done
    kill -TERM $pid; wait $pid; rc=$?
    [ $ok -eq 1 ] || { echo "host smoke: the running instance did not open the file"; cat "$out/unique.txt"; exit 1; }
    [ $rc -eq 0 ] || { echo "host smoke: exit status $rc (unique)"; exit 1; }
  ' _ "$bin" "$out" "$picture" "$preload" >"$out/unique-session.txt" 2>&1
  grep -v "^dbus-daemon" "$out/unique-session.txt"
  grep -q "^opened $picture\$" "$out/unique.txt" || fail "Open With on the running instance did not reach it in its GL context"
  grep -c "^frames drawn" "$out/unique-second.txt" | grep -qx 0 || fail "the second instance opened a window of its own"
fi
echo "host smoke: ok"
