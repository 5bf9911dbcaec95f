#!/usr/bin/env bash
# Debian's Chromium as the default browser: a launcher's search with "open
# results in a new browser window?" ticked adds a top-level Chromium window;
# unticked it adds none. Pages come from a loopback capture server only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/browsers.sh"
e2e_setup
e2e_need_display
command -v chromium >/dev/null || e2e_fail "chromium is missing (scripts/deps.sh installs it)"
browsers_setup

# The tests run as root in CI, where Chromium needs --no-sandbox. A dead
# proxy keeps every address but loopback off the network.
flags="--no-sandbox --no-first-run --disable-gpu --disable-background-networking --disable-component-update
  --disable-sync --no-default-browser-check --password-store=basic --proxy-server=http://127.0.0.1:9
  --user-data-dir=$E2E_ROOT/profile"
flags=$(tr '\n' ' ' <<<"$flags" | tr -s ' ')
browsers_register velora-test-chromium "/usr/bin/chromium $flags %U"
# shellcheck disable=SC2086  # the flags are split on purpose
browsers_scenario '"[Cc]hromium"' /usr/bin/chromium $flags
e2e_log "passed"
