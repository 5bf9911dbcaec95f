#!/usr/bin/env bash
# Debian's Firefox ESR as the default browser, started by its menu entry
# through a wrapper (nice): a launcher's search with "open results in a new
# browser window?" ticked adds a top-level Firefox window; unticked it adds
# none. Pages come from a loopback capture server only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/browsers.sh"
e2e_setup
e2e_need_display
command -v firefox-esr >/dev/null || e2e_fail "firefox-esr is missing (scripts/deps.sh installs it)"
browsers_setup

# A fresh profile with the first-run pages, updates and reports off; a dead
# proxy keeps every address but loopback off the network.
profile=$E2E_ROOT/profile
mkdir -p "$profile"
cat >"$profile/user.js" <<'PREFS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("startup.homepage_override_url", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.firstrunSkipsHomepage", true);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
PREFS
# The wrapper's program is not the browser: the new window is asked of the
# browser behind it, and the address never becomes the wrapper's command.
browsers_register velora-test-firefox "nice /usr/bin/firefox-esr --profile $profile %u"
browsers_scenario '"[Ff]irefox' /usr/bin/firefox-esr --profile "$profile"
e2e_log "passed"
