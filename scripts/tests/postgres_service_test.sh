#!/usr/bin/env bash
# The PostgreSQL test service for a build folder below a folder only its
# owner may enter (a private clone, or anywhere under /root): it starts,
# serves, keeps its files to its owner, stops and is found again; and a
# service that cannot start stops the test runner before ctest.
set -euo pipefail
src=$1
service=$src/scripts/services/postgres
private=$(mktemp -d)
trap '"$service" "$private/build" remove >/dev/null 2>&1 || true; rm -rf "$private"' EXIT
chmod 0700 "$private"
build=$private/build
mkdir "$build"
fail() { echo "FAILED: $*" >&2; exit 1; }

settings=$("$service" "$build") || fail "the service did not start below a mode-0700 folder"
eval "$settings"
[ "$(psql "$CORVANE_TEST_PG" -X -tAc 'SELECT 1')" = 1 ] || fail "no answer from $CORVANE_TEST_PG"

# Its socket folder (host=...) lies in the cluster's folder; nothing there
# may be open to other users.
sock=${CORVANE_TEST_PG#host=}; sock=${sock%% *}
base=$(dirname "$sock")
open=$(find "$base" -perm /0007 -print -quit)
[ -z "$open" ] || fail "$open is open to other users"

# Started again, it finds the running cluster; stopped, it is gone.
[ "$("$service" "$build")" = "$settings" ] || fail "a second start did not find the same cluster"
"$service" "$build" stop
psql "$CORVANE_TEST_PG" -X -tAc 'SELECT 1' >/dev/null 2>&1 && fail "the server still answers after stop"

# A cluster folder that cannot be made: the runner stops with the service's
# message and a non-zero exit, and ctest never starts.
set +e
out=$(CORVANE_PG_ROOT=/proc/corvane-none "$src/scripts/run-tests" "$build" -R '^none$' 2>&1)
rc=$?
set -e
[ "$rc" -ne 0 ] || fail "run-tests exited 0 with a failed service"
grep -q "postgres service: cannot create /proc/corvane-none" <<<"$out" || fail "no service message in: $out"
grep -q "Test project" <<<"$out" && fail "ctest ran after the service failed: $out"
echo "postgres service: all checks passed"
