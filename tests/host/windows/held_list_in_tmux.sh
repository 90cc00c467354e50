#!/usr/bin/env bash
# natalgen.exe under Wine inside tmux, with TODAY.BIR held open by another program that
# shares only reading: while the run waits for the list, the screen says so; at the limit
# the run ends with 73 and the old list.
# Usage: held_list_in_tmux.sh NATALGEN_EXE LIST_HOLDER_EXE
#   (WINEPREFIX set, as tools/wine-session does)
set -euo pipefail
exe=$1
holder=$2
holding=
cleanup_more() {
  [ -z "$holding" ] || kill "$holding" 2>/dev/null || true
}
source "$(dirname "$0")/../../support/tmux_work.sh" held

fail() {
  echo "FAILED: $1"
  echo "--- the terminal:"
  tmux -L "$socket" capture-pane -p -t held 2>/dev/null || true
  exit 1
}

mkdir -p "$work/board/BBS" "$work/board/TODAY"
printf 'B01011950 Earlier List, from Yesterday\r\n' >"$work/board/TODAY/TODAY.BIR"
printf 'version\t3\nsynthetic\t20\n' >"$work/users.txt"
(cd "$work" && WINEDEBUG=-all wine "$(dirname "$exe")/mkuserfile.exe" users.txt \
  'board\BBS\ALLUSERS.DAT') </dev/null >/dev/null 2>&1 || fail "cannot make the user file"

# The holder keeps the list until its standard input ends.
mkfifo "$work/hold"
WINEDEBUG=-all wine "$holder" "Z:${work//\//\\}\\board\\TODAY\\TODAY.BIR" read \
  <"$work/hold" >"$work/held" 2>&1 &
holding=$!
exec 3>"$work/hold"
for _ in $(seq 300); do
  grep -q held "$work/held" 2>/dev/null && break
  sleep 0.1
done
grep -q held "$work/held" || fail "the holder did not take the list: $(cat "$work/held")"

tmux -L "$socket" new-session -d -s held -x 80 -y 25 \
  "cd '$work/board/BBS' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all TERM=xterm-256color \
     NATALGEN_DRIVES='C=Z:${work//\//\\}\\board' wine '$exe' 'C:\\TODAY\\' 2>'$work/stderr'; \
     echo \$? >'$work/status'; sleep 60"
said=
for _ in $(seq 200); do
  if tmux -L "$socket" capture-pane -p -t held |
    grep -qF "TODAY.BIR is held by another program; waiting up to 10 seconds"; then
    said=yes
    break
  fi
  sleep 0.1
done
[ -n "$said" ] || fail "the screen did not say that the list is held"
for _ in $(seq 300); do
  [ -s "$work/status" ] && break
  sleep 0.1
done
exec 3>&-
[ "$(cat "$work/status" 2>/dev/null)" = 73 ] || fail "status $(cat "$work/status" 2>/dev/null), not 73"
[ "$(cat "$work/board/TODAY/TODAY.BIR")" = $'B01011950 Earlier List, from Yesterday\r' ] ||
  fail "the old TODAY.BIR was not kept"
echo "the held list is told"
