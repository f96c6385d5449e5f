#!/usr/bin/env bash
# Fails when a C++ file under native/ differs from what clang-format makes of
# it with the repository's .clang-format (clang-format -i FILE fixes it).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find native \( -path 'native/build*' -prune \) -o -type f \
  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
clang-format --dry-run --Werror "${files[@]}"
echo "C++ format holds (${#files[@]} files under native/)."
