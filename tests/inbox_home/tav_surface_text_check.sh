#!/bin/sh
# tav_surface_text_check.sh TOOL: the captions and initials the inbox shows.
set -u
tool=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { # option, argument, expected JSON text
  out=$("$tool" "$1" "$2") || fail "$1 '$2': exit code $?"
  [ "$out" = "$3" ] || fail "$1 '$2': $out, not $3"
}
check --humanize accountNumber '"Account Number"'
check --humanize iban_2 '"Iban 2"'
check --humanize ___ '"___"'
check --humanize '<b>x</b>' '"<b>x</b>"'
check --initials 'Ann  Lee' '"AL"'
check --initials 'ann' '"A"'
check --initials '' '"·"'
echo ok
