#!/usr/bin/env bash
# The suite installed into a temporary prefix runs from there alone: the
# programs find their modules and the sample scans under the prefix without
# CORVANE_MODULE_DIR, the console opens a new default store with the sample
# inventory, and the command lines work on it.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# Whether a command's whole output holds a line matching the pattern (read
# whole first, so that no early exit of grep cuts the program off).
has() { local pattern=$1 out; shift; out=$("$@" 2>&1) || true; grep -q -- "$pattern" <<<"$out"; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
  { cat "$prefix/install.log" >&2; fail "cmake --install"; }
for f in bin/corvane bin/corvane-collect bin/corvane-seed bin/mibview bin/NETBIOS \
  lib/corvane/invmaint.so lib/corvane/vbrowse.so lib/corvane/libwin16_kernel.so \
  share/corvane/sample/ACCT-01.kvd share/doc/corvane/README.md; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

# Nothing of the build's environment: the installed programs on their own.
run() { env -u CORVANE_MODULE_DIR -u CORVANE_SAMPLE_DIR XDG_DATA_HOME="$prefix/data" \
  CORVANE_DISPLAY=headless "$@"; }
bin=$prefix/bin

version=$(run "$bin/corvane" --version)
[[ $version =~ ^corvane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "corvane --version said: $version"

# The console on a new default store: seeded from the installed scans, its
# modules loaded from the prefix.
out=$(LD_DEBUG=files run "$bin/corvane" --screenshot "$prefix/console.png" 2>&1) ||
  { echo "$out" | grep -v 'file=\|opencount\|link map' >&2; fail "the installed console"; }
grep -q "added the sample inventory (23 products, 4 workstations)" <<<"$out" ||
  fail "the new default store did not get the sample inventory"
grep -q "opening file=$prefix/bin/../lib/corvane/vbrowse.so" <<<"$out" ||
  fail "VBROWSE.DLL was not loaded from the prefix"
if grep -E "opening file=.*\.so" <<<"$out" | grep -v "$prefix" | grep -q "$(cd "$build" && pwd)"; then
  fail "a module was loaded from the build folder"
fi
[ -s "$prefix/console.png" ] || fail "no screenshot of the installed console"

report=$(run "$bin/corvane" report)
grep -q "^Northgate Windowing 3.1,4,ACCT-01; DEV-01; OFFICE-01; SALES-01" <<<"$report" ||
  fail "the report of the default store: $report"

# A scan of a real folder, imported, listed as unrecognised, then renamed
# and deleted.
mkdir -p "$prefix/folder"
printf 'invented\n' >"$prefix/folder/INVENTED.TXT"
run "$bin/corvane-collect" --name LAB-01 --key 00000000000000AB -o "$prefix/lab.kvd" \
  "$prefix/folder" >/dev/null || fail "corvane-collect"
has "LAB-01" run "$bin/corvane" import "$prefix/lab.kvd" || fail "corvane import"
has "^INVENTED.TXT,9,.*,1" run "$bin/corvane" report --unrecognised ||
  fail "corvane report --unrecognised"
has "Renamed workstation LAB-01 to LAB-02" run "$bin/corvane" workstation rename LAB-01 LAB-02 ||
  fail "corvane workstation rename"
has "Deleted workstation LAB-02" run "$bin/corvane" workstation delete LAB-02 ||
  fail "corvane workstation delete"

run "$bin/mibview" --screenshot "$prefix/mib.png" >/dev/null || fail "the installed mibview"
has "Syntax: NetBios" run "$bin/NETBIOS" || fail "the installed NETBIOS"
echo "installed programs: passed"
