# Sourced by tools/demo and tools/screenshots: a headless desktop (Xvfb with
# openbox) when no display is set, ended again by desktop_stop.
desktop_pids=()

desktop_start() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  [ -s "$fd_file" ] || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(head -n1 "$fd_file")"
  export DISPLAY
  rm -f "$fd_file"
  # Without a window manager Wine waits whenever a window shows or hides.
  openbox </dev/null >/dev/null 2>&1 &
  desktop_pids+=($!)
  sleep 0.5
}

desktop_stop() {
  local pid
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  desktop_pids=()
}

# The X window id of the first top-level window whose title holds $1, waiting up to $2 seconds.
desktop_find_window() {
  local title=$1 wait=${2:-30} id
  for _ in $(seq $((wait * 5))); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "$title" | grep -v 'has no name' | head -n1 | awk '{print $1}')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
