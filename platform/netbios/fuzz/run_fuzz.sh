#!/usr/bin/env bash
# Builds the packet-parser fuzzer with clang and libFuzzer and runs it for a
# bounded time: run_fuzz.sh CLANGXX SOURCE_ROOT OUTPUT SECONDS SOURCES...
set -euo pipefail
clangxx=$1 root=$2 out=$3 seconds=$4
shift 4
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$@" -o "$out"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Seeds: a registration with a compression pointer, a datagram, a session request.
printf '\x12\x34\x29\x10\x00\x01\x00\x00\x00\x00\x00\x01\x20EGFCEFEECACACACACACACACACACACAAA\x00\x00\x20\x00\x01\xc0\x0c\x00\x20\x00\x01\x00\x04\x93\xe0\x00\x06\x00\x00\xc6\x12\x00\x01' >"$corpus/reg"
printf '\x81\x00\x00\x44\x20EGFCEFEECACACACACACACACACACACAAA\x00\x20EGFCEFEECACACACACACACACACACACAAA\x00' >"$corpus/sreq"
printf '\x10\x02\x00\x01\x7f\x00\x00\x01\x00\x8a\x00\x46\x00\x00\x20EGFCEFEECACACACACACACACACACACAAA\x00\x20EGFCEFEECACACACACACACACACACACAAA\x00hi' >"$corpus/dgm"
exec "$out" -max_total_time="$seconds" -max_len=1500 -timeout=10 "$corpus"
