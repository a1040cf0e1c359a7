#!/usr/bin/env bash
# Builds the FAT image reader's libFuzzer target with clang and runs it for
# a bounded time from seeds made by the real tools (a FAT12 floppy with
# files and a folder, and the same volume behind an MBR partition table):
#   run_image_fuzz.sh CLANGXX SOURCE_ROOT OUTPUT SECONDS SOURCES...
set -euo pipefail
clangxx=$1 root=$2 out=$3 seconds=$4
shift 4
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root")
"$clangxx" "${flags[@]}" "$@" -o "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
mkdir "$corpus"
export MTOOLS_SKIP_CHECK=1
seed="$corpus/floppy.img"
mkfs.fat -C -F 12 -r 16 -s 1 "$seed" 48 >/dev/null
printf 'first file\n' >"$work/a.txt"
head -c 3000 /dev/zero | tr '\0' 'x' >"$work/long name.dat"
mmd -i "$seed" ::/SUB
mcopy -i "$seed" "$work/a.txt" "$work/long name.dat" ::/
mcopy -i "$seed" "$work/a.txt" ::/SUB/B.TXT
# The same volume as partition 1 of a disk: a table in sector 0, the volume from sector 1.
{
    head -c 446 /dev/zero
    printf '\x80\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x60\x00\x00\x00'
    head -c 48 /dev/zero
    printf '\x55\xaa'
    cat "$seed"
} >"$corpus/disk.img"
"$out" -max_total_time="$seconds" -max_len=60000 -timeout=60 "$corpus"
