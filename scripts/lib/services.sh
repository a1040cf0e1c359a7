# Sourced by the test and benchmark runners: starts every service in
# scripts/services for a build and takes the settings each prints. A service
# that cannot start has said why on stderr; then nothing runs with half the
# environment and the runner stops with a non-zero exit.
start_services() { # start_services BUILD-DIR
  local svc settings
  for svc in "$(dirname "${BASH_SOURCE[0]}")"/../services/*; do
    [ -x "$svc" ] || continue
    if ! settings=$("$svc" "$1"); then
      echo "$(basename "$0"): the $(basename "$svc") service did not start; nothing was run" >&2
      exit 1
    fi
    eval "$settings"
  done
}
