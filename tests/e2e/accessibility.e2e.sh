#!/usr/bin/env bash
# What a screen reader meets, read through AT-SPI: every input is named by its
# visible label (the drop-down lists too, not by the entry they show, even
# once a category has filled the subcategory list), the saved-searches list
# by its purpose, the options window's location list by its label, the two
# links are links, and the help is a document, not a label.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup_desktop

main='^Velora : eBay - A Fast & Advanced eBay Search$'
options='^Velora : eBay - Options$'
tree=$E2E_ROOT/out/tree
e2e_options <<'INI'
[SavedSearches]
Zeta=300
[300]
SF=zeta
INI

# Fails unless the tree in $tree holds an object of each "role<TAB>name".
expect_named() {
  local wanted
  for wanted; do
    awk -F'\t' -v want="$wanted" '$1 "\t" $2 == want { found = 1 } END { exit !found }' "$tree" ||
      e2e_fail "no ${wanted/$'\t'/ named \'}' in the accessibility tree"
  done
}

e2e_start
e2e_wait_window "$main" >/dev/null
e2e_atspi_tree "$E2E_PID" $'push button:Search Now' >"$tree" || e2e_fail "the main window is not on the accessibility bus"
expect_named $'text\tSearch For' $'text\tMinimum Price' $'text\tMaximum Price' \
  $'combo box\tSearch In' $'combo box\tSubcategories' $'combo box\tAuction Type Options' \
  $'combo box\tSort Options' $'combo box\tDisplay listings ending in' $'combo box\tResults per page' \
  $'list\tSaved searches'
# The shown entry is the list's value, not its name.
if awk -F'\t' '$1 == "combo box" && ($2 == "All Categories" || $2 == "50" || $2 == "All Listings") { f = 1 } END { exit !f }' "$tree"; then
  e2e_fail "a drop-down list is named by the entry it shows"
fi

expect_named $'link\tPayPal'

# With a category chosen, the subcategory list keeps its name; the entry it
# shows is its value.
e2e_key Tab Tab Down                # from the phrase: titles, category; Antiques
e2e_atspi_tree "$E2E_PID" $'list item:Antique Subcategories' >"$tree" || e2e_fail "the subcategory list was not filled"
expect_named $'combo box\tSubcategories'
if awk -F'\t' '$1 == "combo box" && $2 ~ /Subcategories$/ && $2 != "Subcategories" { f = 1 } END { exit !f }' "$tree"; then
  e2e_fail "the subcategory list is named by its entry: $(awk -F'\t' '$1 == "combo box"' "$tree" | cut -f2 | tr '\n' '|')"
fi
e2e_key shift+Tab shift+Tab         # back to the phrase

# The maker's name in the about window is a link too.
about='^Velora : eBay - About$'
e2e_key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space   # About
e2e_wait_window "$about" >/dev/null
e2e_atspi_tree "$E2E_PID" $'push button:Close' >"$tree" || e2e_fail "the about window is not on the accessibility bus"
expect_named $'link\tBrantwell'
e2e_key Escape
e2e_wait_window_gone "$about"
e2e_wait_window "$main" >/dev/null  # the focus is back in the phrase

e2e_key shift+Tab shift+Tab space   # Options
e2e_wait_window "$options" >/dev/null
e2e_atspi_tree "$E2E_PID" $'push button:OK' >"$tree" || e2e_fail "the options window is not on the accessibility bus"
expect_named $'combo box\tSearch Items Available To'

# The options window's Help opens the viewer in a process of its own.
e2e_key Tab Tab space               # from OK: Cancel, Help
hid=$(e2e_wait_window '^Velora Help$')
hpid=$(xdotool getwindowpid "$hid")
E2E_PIDS+=("$hpid")
e2e_atspi_tree "$hpid" $'filler:Velora Help' >"$tree" || e2e_fail "the help viewer is not on the accessibility bus"
awk -F'\t' '$1 == "document frame" { f = 1 } END { exit !f }' "$tree" || e2e_fail "the help text is not a document: $(cut -f1,2 "$tree" | tr '\n' ' ')"
if awk -F'\t' '$1 == "label" && length($2) > 200 { f = 1 } END { exit !f }' "$tree"; then
  e2e_fail "the help text is exposed as a label"
fi
kill "$hpid" "$E2E_PID"
e2e_wait_exit
e2e_log "passed"
