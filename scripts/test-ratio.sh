#!/usr/bin/env bash
# Prints how large the tests are beside the product, in non-blank lines:
#   tests    every text file under tests/ (C++, CMake, transcripts, scripts and other fixtures;
#            a file with NUL bytes is a binary fixture and left out)
#   product  every source file outside tests/, bench/, fuzz/, resources/ and docs/: C++ sources
#            and headers, CMake files and the build's inputs (.in, .def, .map)
#   ratio    tests / product; the aim is at most 0.35
# Files are the ones git knows plus new ones not ignored, so a build folder never counts.
set -euo pipefail
cd "$(dirname "$0")/.."

files() { git ls-files --cached --others --exclude-standard -- "$@" | while IFS= read -r f; do
  [ -f "$f" ] && printf '%s\n' "$f"; done; }
nonblank() { # counts the non-blank lines of the text files named on standard input
  local n=0 f
  while IFS= read -r f; do
    grep -Iq . "$f" 2>/dev/null || continue
    n=$((n + $(grep -c -v '^[[:space:]]*$' "$f" || true)))
  done
  echo "$n"
}

tests=$(files tests | nonblank)
product=$(files . ':!tests' ':!bench' ':!fuzz' ':!resources' ':!docs' |
  grep -E '(\.(cpp|h|cmake|in|def|map)|(^|/)CMakeLists\.txt)$' | nonblank)
ratio=$(awk -v t="$tests" -v p="$product" 'BEGIN { printf "%.2f", t / p }')
printf 'tests    %6d non-blank lines\nproduct  %6d non-blank lines\nratio    %s (aim: at most 0.35)\n' \
  "$tests" "$product" "$ratio"
