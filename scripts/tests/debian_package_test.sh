#!/usr/bin/env bash
# The Debian package that CPack makes of the build holds the installed
# suite under /usr, names the packages its libraries and its font come
# from, apt resolves it (a simulated install), and its programs run from
# where dpkg would put them (here: the package unpacked into a temporary
# folder).
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# Whether a command's whole output holds a line matching the pattern (read
# whole first, so that no early exit of grep cuts the program off).
has() { local pattern=$1 out; shift; out=$("$@" 2>&1) || true; grep -q -- "$pattern" <<<"$out"; }

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/out/corvane_*.deb)
[ -n "$deb" ] || fail "no corvane_*.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libsqlite3-0 libpq5 fonts-dejavu-core; do
  grep -q "$p" <<<"$depends" || fail "Depends lacks $p: $depends"
done
# apt takes the file as a package whose dependencies it can resolve.
if command -v apt-get >/dev/null; then
  has "^Inst corvane " apt-get install -s "$deb" || fail "apt-get install -s $deb"
fi
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/corvane usr/lib/corvane/invmaint.so usr/share/corvane/sample/SALES-01.kvd; do
  [ -e "$work/root/$f" ] || fail "the package lacks /$f"
done
run() { env -u CORVANE_MODULE_DIR -u CORVANE_SAMPLE_DIR XDG_DATA_HOME="$work/data" \
  CORVANE_DISPLAY=headless "$@"; }
has "^corvane " run "$work/root/usr/bin/corvane" --version || fail "corvane --version"
has "^Quill 5.1," run "$work/root/usr/bin/corvane" report ||
  fail "the packaged corvane's report of a new default store"
echo "debian package: passed"
