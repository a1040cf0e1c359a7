#!/usr/bin/env bash
# Builds a libFuzzer target with clang and runs it for a bounded time:
#   run_fuzz.sh CLANGXX SOURCE_ROOT OUTPUT SECONDS SOURCES...
# The sources are compiled side by side (as many at once as there are
# processors), then linked.
set -euo pipefail
clangxx=$1 root=$2 out=$3 seconds=$4
shift 4
flags=(-std=c++20 -O1 -g -pthread -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objects=()
for src in "$@"; do
    obj="$work/$(basename "$src").o"
    objects+=("$obj")
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n
    done
    # Objects get the fuzzer's instrumentation only; main comes from libFuzzer at the link.
    "$clangxx" "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$src" -o "$obj" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
    wait -n
done
"$clangxx" "${flags[@]}" "${objects[@]}" -o "$out"
corpus="$work/corpus"
mkdir "$corpus"
# Seeds: a registration with a compression pointer, a datagram, a session request.
printf '\x12\x34\x29\x10\x00\x01\x00\x00\x00\x00\x00\x01\x20EGFCEFEECACACACACACACACACACACAAA\x00\x00\x20\x00\x01\xc0\x0c\x00\x20\x00\x01\x00\x04\x93\xe0\x00\x06\x00\x00\xc6\x12\x00\x01' >"$corpus/reg"
printf '\x81\x00\x00\x44\x20EGFCEFEECACACACACACACACACACACAAA\x00\x20EGFCEFEECACACACACACACACACACACAAA\x00' >"$corpus/sreq"
printf '\x10\x02\x00\x01\x7f\x00\x00\x01\x00\x8a\x00\x46\x00\x00\x20EGFCEFEECACACACACACACACACACACAAA\x00\x20EGFCEFEECACACACACACACACACACACAAA\x00hi' >"$corpus/dgm"
"$out" -max_total_time="$seconds" -max_len=1500 -timeout=60 "$corpus"
