#!/usr/bin/env bash
# The editor in its real window, used with the pointer: open the effect
# picker, place three solid objects into three slots (the second and third
# through the layer panel's empty slots, the category strip dragged to its
# end for theirs), drag each aside so that they overlap, quit; the exported
# session stacks them in the order they were placed. Launched again on that
# session: select the first slot in the layer panel and bring it to the
# front; the window shows it over the other two where they overlap, and the
# session exported after quitting again stacks it on top. The pixels are
# checked against exports of each object alone.
#
# Every run has an X server, a session bus address and an ORVANTA_HOME of its
# own. Each step waits for its change to show in the window and settle, never
# for a fixed time; the time limits only end a run that hangs. Screenshots
# and the exported pictures are kept in OUT.
#
# usage: run-window-flow.sh ORVANTA WINDOW_FLOW_TOOL OUT
set -u
orvanta_bin=$1
tool_bin=$2
out=$3

# The objects (catalogue ID and category) and where each is dragged, in
# window points from where it is placed (the middle of the photo).
a=2001 a_category=2000 a_drag="-70 15"   # a dinosaur
b=8005 b_category=8000 b_drag="60 45"    # a jet
c=12004 c_category=12000 c_drag="10 -40" # a flying disc
# Where drags begin: on the photo, clear of the bars.
drag_x=187 drag_y=200

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-window-flow-XXXXXX")
pid="" xvfb="" wid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window flow: $*"
  for f in "$out"/run*.txt; do [ -s "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }; done
  exit 1
}

# The sanitizer runtime the environment may preload is for the program and
# the tool alone, not for the system's tools.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
orvanta() { env ${preload:+LD_PRELOAD="$preload"} "$orvanta_bin" "$@"; }
tool() { env ${preload:+LD_PRELOAD="$preload"} "$tool_bin" "$@"; }

export ORVANTA_HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
mkdir -p "$ORVANTA_HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export GTK_A11Y=none NO_AT_BRIDGE=1 ORVANTA_LOG=1
# A phone whose window shows a point as a pixel.
export ORVANTA_DEVICE=iPhone10,4

# ---- An X server of our own: the pointer is ours alone. It names its
# display once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$out/xvfb.txt" 2>&1 &
xvfb=$!
for _ in $(seq 600); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || fail "the X server did not start: $(cat "$out/xvfb.txt")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "the X server named no display"
export DISPLAY=":$(head -n 1 "$work/display")"

# ---- Where the controls are: the same editor built without a window.
tool layout >"$out/layout.txt" 2>"$out/layout-err.txt" || fail "no layout: $(cat "$out/layout-err.txt")"
where() {  # key words... -> the numbers after them
  local found
  found=$(awk -v key="$*" '{ n = split(key, k, " "); for (i = 1; i <= n; i++) if ($i != k[i]) next
    line = ""; for (i = n + 1; i <= NF; i++) line = line (i > n + 1 ? " " : "") $i; print line; exit }' "$out/layout.txt")
  [ -n "$found" ] || fail "no '$*' in the layout (off the screen?)"
  echo "$found"
}
read -r screen_w screen_h <<<"$(where screen)"

# ---- The window.
shots=0
launch() {  # log name
  log="$out/$1.txt"
  # Started directly, so that $! is the program's own id (the window's).
  env ${preload:+LD_PRELOAD="$preload"} "$orvanta_bin" >"$log" 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 1200); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The drawing area fills the window below its title bar.
  ox=$(( (WIDTH - screen_w) / 2 ))
  oy=$(( HEIGHT - screen_h ))
  [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] || fail "window ${WIDTH}x${HEIGHT} smaller than the screen ${screen_w}x${screen_h}"
}
quit() {
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the program"
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after Ctrl+Q"
}

shot() { import -window "$wid" "$1" 2>/dev/null; }
# A region in screen points (x y w h) in window pixels.
region() { echo "$(( $1 + ox )) $(( $2 + oy )) $3 $4"; }
# The photo above the panels; the panels' lower part; the layer panel's
# strip and the picker's upper part; the picker's category row.
canvas_region() { region 0 60 "$screen_w" 260; }
panel_region() { region 0 $(( screen_h - 200 )) "$screen_w" 140; }
strip_region() { region 0 $(( screen_h - 330 )) "$screen_w" 120; }
row_region() { region 0 $(( category_y - 15 )) "$screen_w" 30; }
now="$work/now.png" next="$work/next.png" last=""
# Waits for the region to differ from the last kept screenshot, then to hold
# still over two more, and keeps that screenshot as NAME.
await() {  # name region-function
  local r
  r=$($2)
  for _ in $(seq 600); do
    shot "$now" && tool differs "$last" "$now" $r && break
    sleep 0.1
  done
  tool differs "$last" "$now" $r || fail "$1: nothing changed in the window"
  settle "$1" "$r"
}
settle() {  # name "x y w h" (window pixels); $now holds the latest screenshot
  local still=0
  for _ in $(seq 600); do
    shot "$next" || { sleep 0.1; continue; }
    if tool differs "$now" "$next" $2; then still=0; else still=$((still + 1)); fi
    mv "$next" "$now"
    [ "$still" -ge 2 ] && break
    sleep 0.1
  done
  [ "$still" -ge 2 ] || fail "$1: the window did not settle"
  shots=$((shots + 1))
  last="$out/$(printf '%02d' "$shots")-$1.png"
  cp "$now" "$last"
}
click() {  # name...
  local x y
  read -r x y <<<"$(where "$@")"
  xdotool mousemove --window "$wid" $((x + ox)) $((y + oy)) click 1
}
# One finger pressed at (x, y), moved by (dx, dy) in steps, lifted there;
# with LEAD it first steps that many points right.
swipe() {  # x y dx dy [lead]
  local x=$(($1 + ox)) y=$(($2 + oy)) lead=${5:-0} moves=() i
  local from=$((x + lead))
  [ "$lead" -ne 0 ] && moves+=(mousemove --window "$wid" "$from" "$y")
  for i in 1 2 3 4; do moves+=(mousemove --window "$wid" $((from + $3 * i / 4)) $((y + $4 * i / 4))); done
  xdotool mousemove --window "$wid" "$x" "$y" mousedown 1 "${moves[@]}" mouseup 1
}
# The current object dragged on the photo by (dx, dy). The canvas takes the
# first move of a touch as its start: the finger steps one point first.
drag() { swipe "$drag_x" "$drag_y" "$1" "$2" 1; }

# ---- First run: place the three objects and drag them apart.
launch run1
# Ready once the photo shows and holds still.
for _ in $(seq 1200); do
  shot "$now" && tool drawn "$now" $(canvas_region) && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
tool drawn "$now" $(canvas_region) || fail "the window shows no photo"
settle editor "$(canvas_region)"

read -r category_y category_min_x <<<"$(where categoryStrip)"
# The category strip dragged to its end: swipes that add up to more than
# its length, which stops it there however it coasts.
strip_to_end() {
  local swipes=$(( ${category_min_x#-} / (screen_w - 40) + 2 )) i
  for ((i = 0; i < swipes; i++)); do swipe $((screen_w - 20)) "$category_y" $((40 - screen_w)) 0; done
  await "$1" row_region
}

click effects;                       await picker panel_region
click icon "$a_category" "$a";       await placed-dinosaur canvas_region
click effects;                       await picker-closed panel_region
drag $a_drag;                        await moved-dinosaur canvas_region
click layers;                        await layers panel_region
click slot 1;                        await picker-for-slot-2 strip_region
strip_to_end categories-at-end
click categoryAtEnd "$b_category";   await jets strip_region
click icon "$b_category" "$b";       await placed-jet canvas_region
click effects;                       await picker-closed panel_region
drag $b_drag;                        await moved-jet canvas_region
click layers;                        await layers panel_region
click slot 2;                        await picker-for-slot-3 strip_region
click categoryAtEnd "$c_category";   await alien-craft strip_region
click icon "$c_category" "$c";       await placed-disc canvas_region
click effects;                       await picker-closed panel_region
drag $c_drag;                        await moved-disc canvas_region
placed=$last
quit

export_session() {  # out.png
  orvanta --export "$1" >"$out/export.txt" 2>&1 || fail "the export of the session failed: $(cat "$out/export.txt")"
}
export_session "$out/before.png"

# ---- Second run, on the stored session: the first object to the front.
launch run2
# Ready once the session's three objects show as they were left.
for _ in $(seq 1200); do
  shot "$now" && ! tool differs "$placed" "$now" $(canvas_region) && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
tool differs "$placed" "$now" $(canvas_region) && fail "the stored session did not come back"
settle restored "$(canvas_region)"
click layers;                        await layers panel_region
# A tap on a filled slot makes it current (its glow in the strip) and
# blinks its object: selected once the photo shows as before the tap.
click slot 0
for _ in $(seq 600); do
  shot "$now" && tool differs "$last" "$now" $(panel_region) && ! tool differs "$last" "$now" $(canvas_region) && break
  sleep 0.1
done
tool differs "$last" "$now" $(panel_region) || fail "the first slot was not selected"
settle first-slot-selected "$(canvas_region)"
selected=$last
click toFront;                       await dinosaur-to-front canvas_region
to_front=$last
quit
export_session "$out/after.png"

# ---- The pictures: the photo alone and each object alone where it was
# dragged (screen points down are the light's points up), from a fresh home.
export ORVANTA_HOME="$work/plain"
mkdir -p "$ORVANTA_HOME"
single() {  # out.png id "dx dy"
  local dx dy
  read -r dx dy <<<"$3"
  orvanta --export "$1" ${2:+--effect "$2@$dx,$((-dy))"} >"$out/export.txt" 2>&1 ||
    fail "the export of $2 alone failed: $(cat "$out/export.txt")"
}
single "$out/plain.png" "" "0 0"
single "$out/dinosaur.png" "$a" "$a_drag"
single "$out/jet.png" "$b" "$b_drag"
single "$out/disc.png" "$c" "$c_drag"

check() {  # stack|order picture order-name [rectangle] refs...: the tool's status
  local how=$1 picture=$2 name=$3
  shift 3
  echo "$(basename "$picture") stacked $name:"
  tool "$how" "$out/plain.png" "$picture" "$@" | sed 's/^/  /'
  return "${PIPESTATUS[0]}"
}
placed_order=("$out/dinosaur.png" "$out/jet.png" "$out/disc.png")
new_order=("$out/jet.png" "$out/disc.png" "$out/dinosaur.png")
# The exported session as the first run left it: stacked as placed.
check stack "$out/before.png" "dinosaur, jet, disc" "${placed_order[@]}" || fail "before: not stacked as placed"
check stack "$out/before.png" "jet, disc, dinosaur" "${new_order[@]}" && fail "before: the dinosaur is on top already"
# The window with the layer panel open, before and after the reorder.
read -r px py pw ph <<<"$(where photoUnderLayers)"
photo="$((px + ox)) $((py + oy)) $pw $ph"
check order "$selected" "dinosaur, jet, disc" $photo "${placed_order[@]}" || fail "window: not stacked as placed"
check order "$selected" "jet, disc, dinosaur" $photo "${new_order[@]}" && fail "window: the dinosaur is on top already"
check order "$to_front" "jet, disc, dinosaur" $photo "${new_order[@]}" || fail "window: the dinosaur did not come to the front"
check order "$to_front" "dinosaur, jet, disc" $photo "${placed_order[@]}" && fail "window: still stacked as placed"
# The session keeps the stacking: the export after the reorder holds the
# three in the new order.
check stack "$out/after.png" "jet, disc, dinosaur" "${new_order[@]}" || fail "after: the session lost the new order"
check stack "$out/after.png" "dinosaur, jet, disc" "${placed_order[@]}" && fail "after: still stacked as placed"
echo "window flow: ok"
