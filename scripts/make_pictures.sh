#!/usr/bin/env bash
# Makes the README's pictures: runs the built fbrowse on docs/sample.txt in tmux at 80 x 25 with
# 256 colours, captures the main screen, the search prompt and the help page once each has stood
# still, and draws each capture as an SVG picture (scripts/capture_svg.cpp).
#
#   scripts/make_pictures.sh                        builds build/ (release) and rewrites
#                                                   docs/pictures/
#   scripts/make_pictures.sh --build DIR --out DIR  takes fbrowse and capture_svg already built
#                                                   in DIR and writes the pictures to DIR
#
# Run it again whenever a screen changes; tests/install/pictures_test.sh checks that the
# committed pictures are what it makes.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=""
out="$here/docs/pictures"
while [ "$#" -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done

if [ -z "$build" ]; then
  build="$here/build"
  (cd "$here" && cmake --preset release >/dev/null && \
    cmake --build --preset release --target fbrowse capture_svg >/dev/null)
fi
build="$(cd "$build" && pwd)"
fbrowse="$build/fbrowse"
render="$build/capture_svg"
for program in "$fbrowse" "$render"; do
  if [ ! -x "$program" ]; then
    echo "make_pictures.sh: $program is not built" >&2
    exit 1
  fi
done
if ! command -v tmux >/dev/null 2>&1; then
  echo "make_pictures.sh: tmux is not installed" >&2
  exit 1
fi
mkdir -p "$out"

work="$(mktemp -d)"
sessions=0
socket=""
cleanup() {
  [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Our own tmux: no status line, a 256-colour terminal type, nothing from ~/.tmux.conf.
cat >"$work/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal tmux-256color
set -g history-limit 0
set -g remain-on-exit on
EOF

# The screen as tmux holds it: every cell with its colours, then whether and where the cursor
# shows.
snapshot() {
  tmux -L "$socket" capture-pane -p -e -N -t pictures
  tmux -L "$socket" display-message -p -t pictures '#{cursor_flag} #{cursor_x},#{cursor_y}'
}

# wait_for_new_screen OLD: waits until the screen differs from OLD and has then stood still for
# half a second (a frame still being written is never taken), and leaves it in $screen.
wait_for_new_screen() {
  local old="$1" tries=0 still=0 now
  screen="$old"
  while [ "$tries" -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
    if [ "$(tmux -L "$socket" display-message -p -t pictures '#{pane_dead}')" = 1 ]; then
      echo "make_pictures.sh: fbrowse ended; the pane shows:" >&2
      tmux -L "$socket" capture-pane -p -t pictures >&2
      exit 1
    fi
    now="$(snapshot)"
    if [ "$now" = "$old" ]; then
      continue
    elif [ "$now" = "$screen" ]; then
      still=$((still + 1))
      [ "$still" -ge 5 ] && return 0
    else
      screen="$now"
      still=0
    fi
  done
  echo "make_pictures.sh: the screen did not settle within 20 s" >&2
  exit 1
}

# picture NAME TITLE: draws $screen as $out/NAME.svg.
picture() {
  local name="$1" title="$2" cursor_line cursor_args=()
  cursor_line="$(printf '%s\n' "$screen" | tail -n 1)"
  if [ "${cursor_line%% *}" = 1 ]; then
    cursor_args=(--cursor "${cursor_line#* }")
  fi
  printf '%s\n' "$screen" | head -n -1 |
    "$render" --size 80x25 "${cursor_args[@]}" --title "$title" >"$work/$name.svg"
  mv "$work/$name.svg" "$out/$name.svg"
}

# start: fbrowse on the sample text in a fresh pane, once its first page stands still. The pane's
# shell waits for an Enter first, so that the empty pane is seen before the program draws. The
# name is given as "sample.txt" from docs/, so the pictures do not depend on where the clone lies.
start() {
  # A server of its own each time: a new session on a server still going down would fail.
  [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null || true
  sessions=$((sessions + 1))
  socket="fbrowse-pictures-$$-$sessions"
  tmux -f "$work/tmux.conf" -L "$socket" new-session -d -s pictures -x 80 -y 25 \
    -c "$here/docs" "read -r _; exec env -u NO_COLOR LANG=C.UTF-8 LC_ALL=C.UTF-8 \
      TERM=tmux-256color $(printf '%q' "$fbrowse") sample.txt"
  screen="$(snapshot)"
  press Enter
}

# press KEY...: sends tmux keys one at a time, each once the screen has answered the one before.
press() {
  local key
  for key in "$@"; do
    local before="$screen"
    tmux -L "$socket" send-keys -t pictures "$key"
    wait_for_new_screen "$before"
  done
}

start
picture main "fbrowse: the first page of a file"

start
press F g l y p h
picture search "fbrowse: the search prompt"

start
press F1
picture help "fbrowse: the help page"

echo "make_pictures.sh: wrote main.svg, search.svg and help.svg to $out" >&2
