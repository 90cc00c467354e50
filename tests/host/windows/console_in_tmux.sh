#!/usr/bin/env bash
# natalgen.exe in a real terminal: under Wine inside tmux, whose console writes to the
# terminal it runs in. The instruction screen must show the frame and the banner in light
# cyan on blue and the text in yellow on blue, a key must end its wait at once, and Ctrl-C
# must end the run with status 130 and its one line on standard error; in the middle of
# the record loop, leaving the old TODAY.BIR and no temporary file. News of a new size in
# the console's input must have the screen drawn afresh during a wait. Standard error and
# the dry run's report on the console show letters beyond ASCII as they are.
# Usage: console_in_tmux.sh NATALGEN_EXE CONSOLE_EVENTS_EXE
#   (WINEPREFIX set, as tools/wine-session does)
set -euo pipefail
exe=$1
events=$2
source "$(dirname "$0")/../../support/tmux_work.sh" windows
mkdir -p "$work/board"

fail() {
  echo "FAILED: $1"
  echo "--- the terminal:"
  tmux -L "$socket" capture-pane -p -t "$session" 2>/dev/null || true
  exit 1
}

# Starts the program in a tmux session of its own: in the empty board (no configuration:
# the instruction screen), or with the words given after the session's name, in board/BBS
# with drive C: mapped to board/.
session=
start() {
  rm -f "$work/status" "$work/stderr"
  [ -z "$session" ] || tmux -L "$socket" kill-session -t "$session"
  session=$1
  shift
  local directory="$work/board" drives= words=
  if [ $# -gt 0 ]; then
    words=$(printf ' %q' "$@")
    directory="$work/board/BBS"
    drives="NATALGEN_DRIVES='C=Z:${work//\//\\}\\board'"
  fi
  tmux -L "$socket" new-session -d -s "$session" -x 80 -y 25 \
    "cd '$directory' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all TERM=xterm-256color $drives ${extra_environment:-} \
       wine '$exe'$words ${errors_to-2>'$work/stderr'}; echo \$? >'$work/status'; sleep 30"
}

# Waits up to $1 tenths of a second for the screen to show $2.
wait_for_screen() {
  for _ in $(seq "$1"); do
    tmux -L "$socket" capture-pane -p -t "$session" | grep -qF "$2" && return 0
    sleep 0.1
  done
  return 1
}

wait_for_status() {
  for _ in $(seq "$1"); do
    [ -s "$work/status" ] && return 0
    sleep 0.1
  done
  return 1
}

start instruction
wait_for_screen 150 "You MUST indicate the DRIVE" ||
  fail "the instruction screen did not appear"
# Wine's console may still be drawing the rows below the text when it appears.
wait_for_screen 20 "╚═══" || fail "no bottom of the frame"
screen=$(tmux -L "$socket" capture-pane -p -t "$session")
colours=$(tmux -L "$socket" capture-pane -p -e -t "$session")
grep -qF "╔═══" <<<"$screen" || fail "no top of the frame"
grep -qF "╚═══" <<<"$screen" || fail "no bottom of the frame"
grep -qF "║" <<<"$screen" || fail "no side of the frame"
grep -qF "NATALGEN, version 3.10" <<<"$screen" || fail "no banner"
# Light cyan (bright 6) on blue for the frame and banner, yellow (bright 3) on blue for
# the text, as tmux gives them back.
[[ "$(head -n 1 <<<"$colours")" == $'\e[96m\e[44m╔'* ]] || fail "the frame is not light cyan on blue"
grep -qF $'\e[93mYou MUST indicate' <<<"$colours" || fail "the text is not yellow"

# A key ends the three-second wait within a few tenths.
sleep 0.3
tmux -L "$socket" send-keys -t "$session" x
wait_for_status 15 || fail "a key did not end the wait"
[ "$(cat "$work/status")" = 64 ] || fail "status $(cat "$work/status") after the instruction screen, not 64"

# NO_COLOR: the monochrome pairs, light grey on black for the frame and bright white for
# the text.
extra_environment=NO_COLOR=1 start monochrome
wait_for_screen 150 "You MUST indicate the DRIVE" || fail "the monochrome screen did not appear"
colours=$(tmux -L "$socket" capture-pane -p -e -t "$session")
[[ "$(head -n 1 <<<"$colours")" == "╔"* ]] || fail "the monochrome frame is not in plain colours"
grep -qF $'\e[97mYou MUST indicate' <<<"$colours" || fail "the monochrome text is not bright white"
grep -qF $'\e[44m' <<<"$colours" && fail "a blue background without colours"

# A new size during the wait: the screen is drawn afresh, over what else was written into
# the window, and the wait goes on. Wine's console sends no size event of itself when the
# terminal is resized, so console_events puts one into the input, as Windows' console
# does when its window changes; a wait that ended before it came is tried again.
redrawn=
for _ in 1 2 3 4 5; do
  start resize
  wait_for_screen 150 "You MUST indicate the DRIVE" || fail "the screen for the new size did not appear"
  wait_for_screen 20 "╚═══" || fail "no bottom of the frame before the new size"
  if ! WINEDEBUG=-all wine "$events" natalgen.exe scribble </dev/null >/dev/null ||
    ! wait_for_screen 30 "SCRIBBLED"; then
    # Under load the wait may have ended while the helper started; its status comes last.
    wait_for_status 50 && continue
    fail "what was written into the console does not show"
  fi
  if ! WINEDEBUG=-all wine "$events" natalgen.exe resize </dev/null >/dev/null; then
    wait_for_status 50 && continue
    fail "cannot put a size event into the console's input"
  fi
  for _ in $(seq 20); do
    if ! tmux -L "$socket" capture-pane -p -t "$session" | grep -qF "SCRIBBLED"; then
      redrawn=yes
      break
    fi
    sleep 0.1
  done
  if [ -n "$redrawn" ]; then
    # Wine's console may still be drawing the rows below the first ones.
    wait_for_screen 20 "You MUST indicate the DRIVE" || fail "the screen drawn afresh lacks its text"
    break
  fi
  wait_for_status 50 || fail "a new size did not draw the screen afresh"
done
[ -n "$redrawn" ] || fail "in five waits, no size event drew the screen afresh before the wait ended"

# Ctrl-C during the wait: status 130 and one line on standard error.
start instruction
wait_for_screen 150 "NATALGEN, version 3.10" || fail "the second run did not start"
sleep 0.3
tmux -L "$socket" send-keys -t "$session" C-c
wait_for_status 20 || fail "Ctrl-C did not end the run"
[ "$(cat "$work/status")" = 130 ] || fail "status $(cat "$work/status") after Ctrl-C, not 130"
grep -qx $'natalgen: ended by Ctrl-C; TODAY.BIR left as it was\r\\?' "$work/stderr" ||
  { cat -A "$work/stderr"; fail "no line for Ctrl-C on standard error"; }

# Ctrl-C in the middle of the record loop of a large 2.x user file: status 130, the old
# TODAY.BIR as it was, and no temporary file beside it.
mkdir -p "$work/board/BBS" "$work/board/TODAY"
printf 'B01011950 Earlier List, from Yesterday\r\n' >"$work/board/TODAY/TODAY.BIR"
printf 'version\t2\nsynthetic\t200000\n' >"$work/users.txt"
(cd "$work" && WINEDEBUG=-all wine "$(dirname "$exe")/mkuserfile.exe" users.txt \
  'board\BBS\USERFILE.DAT') </dev/null >/dev/null 2>&1 || fail "cannot make the user file"
start midrun 'C:\TODAY\'
# The records are read faster than a key can be sent: the run is held (it is a process of
# this host under Wine) in short steps until its list is begun, Ctrl-C is typed while it
# is held, and it goes on to take it in the middle of the loop.
run=
for _ in $(seq 500); do
  run=$(pgrep -f "$exe C:.TODAY.\$" | head -1 || true)
  [ -n "$run" ] && break
  sleep 0.01
done
[ -n "$run" ] || fail "the long run did not start"
kill -STOP "$run"
for _ in $(seq 2000); do
  [ -n "$(ls -A "$work/board/TODAY" | grep -v '^TODAY.BIR$' || true)" ] && break
  kill -CONT "$run"
  sleep 0.005
  kill -STOP "$run"
done
tmux -L "$socket" send-keys -t "$session" C-c
sleep 0.5
kill -CONT "$run"
wait_for_status 50 || fail "Ctrl-C did not end the long run"
[ "$(cat "$work/status")" = 130 ] ||
  fail "status $(cat "$work/status") after Ctrl-C in the record loop, not 130"
[ "$(cat "$work/board/TODAY/TODAY.BIR")" = $'B01011950 Earlier List, from Yesterday\r' ] ||
  fail "the old TODAY.BIR was not kept"
leftover=$(ls -A "$work/board/TODAY")
[ "$leftover" = TODAY.BIR ] || fail "left in the output directory: $leftover"
grep -q "ended by Ctrl-C; TODAY.BIR left as it was" "$work/stderr" ||
  fail "no line for Ctrl-C in the record loop"
# Standard error and the report on the console itself: a directory and a name with Ü, which
# the console's code page would show otherwise ("BÃRO", "M?LLER").
printf 'version\t3\nuser\tHANS M\\x9aLLER\tBERLIN\t\t\t\t1960-01-01\n' >"$work/users.txt"
(cd "$work" && WINEDEBUG=-all wine "$(dirname "$exe")/mkuserfile.exe" users.txt \
  'board\BBS\ALLUSERS.DAT') </dev/null >/dev/null 2>&1 || fail "cannot make the 3.x user file"
errors_to= start unicode 'C:\BÜRO\'
wait_for_status 150 || fail "the run into a missing directory did not end"
wait_for_screen 20 'cannot create Z:' || fail "no message on the console"
wait_for_screen 5 '\BÜRO\TODAY.BIR: No such file' ||
  fail "the console's message does not show BÜRO"
errors_to= start report --check 'C:\TODAY\'
wait_for_status 150 || fail "the dry run on the console did not end"
# The report is longer than the window: its first lines are in the pane's history.
tmux -L "$socket" capture-pane -p -S -100 -t "$session" | grep -qF '"HANS MÜLLER"' ||
  fail "the report on the console does not show HANS MÜLLER"
echo "1 passed, 0 failed"
