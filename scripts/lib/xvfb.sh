# Sourced by the scripts that need a virtual display.
#
# start_xvfb LOG: starts Xvfb (1920×1080×24) on a display number it picks
# itself, so it never collides with a display already in use; sets xvfb_pid
# and exports DISPLAY. The caller stops it (kill "$xvfb_pid").
start_xvfb() {
  local log="$1" display="" fd
  # Xvfb writes the number it chose to the given descriptor.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$log" 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 10 -u "$fd" display; then
    exec {fd}<&-
    cat "$log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  exec {fd}<&-
  export DISPLAY=":$display"
}
