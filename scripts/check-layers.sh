#!/usr/bin/env bash
# The services below the window (chat, backup, store) are shared with the
# headless chat server and the tests: they must not reach up into the
# WebKitGTK shell or the composition root. Fails, naming each line, when a
# source under them includes a header of src/shell or src/main, or when their
# CMakeLists.txt links a target of those layers.
#
#   bash scripts/check-layers.sh [SRC_DIR]     # default native/src
set -euo pipefail
src=${1:-"$(dirname "$0")/../native/src"}

lower=(chat backup store)
found=0
for part in "${lower[@]}"; do
  dir="${src}/${part}"
  [[ -d ${dir} ]] || continue
  # "shell/…", <main/…>, "../shell/…": any path whose first named folder is an upper layer.
  if grep -rnE --include='*.[ch]pp' --include='*.h' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./|\./)*(shell|main)/' "${dir}"; then
    found=1
  fi
  if grep -HnE '\b(vortak_shell|vortak_commands|vortak-7)\b' "${dir}/CMakeLists.txt" 2>/dev/null; then
    found=1
  fi
done
if ((found)); then
  echo "check-layers: ${lower[*]} must not use src/shell or src/main (lines above)" >&2
  exit 1
fi
echo "Layers hold: ${lower[*]} use nothing of shell/ or main/."
