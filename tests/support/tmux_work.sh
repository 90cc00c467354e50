# Sourced by the tests that run natalgen in a real terminal (tmux), as
#   source .../tmux_work.sh NAME
# It skips the test where tmux is missing, and gives the test a work directory ($work) and
# a tmux server of its own ($socket), both taken down when the test ends; a test with more
# to take down defines cleanup_more, which runs before the work directory goes.
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 98; }
# tmux reads the pane in the locale's character set (and Wine's console writes in it): the
# frame's characters need UTF-8, whatever the locale the tests were started in.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket="natalgen-$1-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  rm -rf "$work"
}
trap cleanup EXIT
