#!/usr/bin/env bash
# The console-only build that ./x run makes configures without any of the
# test or benchmark packages: no folder may need GoogleTest or Google
# Benchmark unless the build has tests or benchmarks.
set -euo pipefail
src=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cmake -S "$src" -B "$dir" -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$dir/log" 2>&1 ||
  { cat "$dir/log" >&2; echo "FAILED: the console-only build does not configure" >&2; exit 1; }
echo "console-only configure: passed"
