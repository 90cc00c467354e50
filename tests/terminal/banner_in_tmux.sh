#!/usr/bin/env bash
# natalgen to its end in a real terminal (tmux): where standard error is that terminal too,
# the line that says what was listed is left out, so that the final screen keeps its banner
# (the exit's line break scrolls it by one row only); with standard error elsewhere the
# line goes there, and the screen is the same.
# Usage: banner_in_tmux.sh NATALGEN MKUSERFILE
set -euo pipefail
natalgen=$1
mkuserfile=$2
source "$(dirname "$0")/../support/tmux_work.sh" banner
mkdir -p "$work/out"
printf 'version\t3\nuser\tPAT SAMPLE\tANYTOWN\tNY\tPatty\tREGULAR\t1962-07-04\n' >"$work/users.txt"
"$mkuserfile" "$work/users.txt" "$work/ALLUSERS.DAT" >/dev/null

fail() {
  echo "FAILED ($1): $2"
  echo "--- the terminal:"
  printf '%s\n' "$screen"
  exit 1
}

# Runs the program in a tmux session of its own to its end, standard error as $2 says, and
# leaves the pane's text in $screen.
screen=
run() {
  tmux -L "$socket" new-session -d -s "$1" -x 80 -y 25 \
    "cd '$work' && env -i PATH=/usr/bin:/bin TERM=xterm-256color LC_ALL=C.UTF-8 NATALGEN_DRIVES= \
       '$natalgen' '$work/out/' $2; echo \$? >'$work/status-$1'; sleep 60"
  for _ in $(seq 300); do
    [ -s "$work/status-$1" ] && break
    sleep 0.1
  done
  sleep 0.2
  screen=$(tmux -L "$socket" capture-pane -p -t "$1")
  [ "$(cat "$work/status-$1" 2>/dev/null)" = 0 ] || fail "$1" "the run did not end with 0"
}

for where in terminal file; do
  redirection=
  [ "$where" = file ] && redirection="2>'$work/stderr'"
  run "$where" "$redirection"
  grep -qF 'NATALGEN, version' <<<"$screen" || fail "$where" "the banner has scrolled away"
  grep -qF 'File output is complete.' <<<"$screen" || fail "$where" "no completion message"
  grep -qE '^═|^╔' <<<"$screen" && fail "$where" "the frame did not scroll by the exit's line break"
  if grep -qF 'listed 1 of 1 slots' <<<"$screen"; then
    fail "$where" "the line that says what was listed is on the screen"
  fi
done
grep -qE '^natalgen: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4} listed 1 of 1 slots in [0-9]+\.[0-9]{2} s: ' \
  "$work/stderr" || fail file "standard error lacks the line: $(cat "$work/stderr")"
echo "the banner stays"
