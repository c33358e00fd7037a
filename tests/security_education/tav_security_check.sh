#!/bin/sh
# tav_security_check.sh TOOL: the review tool's texts, progress and refusals.
set -u
tool=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d) || fail "no temporary folder"
trap 'rm -rf "$dir"' EXIT

# One chapter: its ten texts, the three impossibles and the three acts.
out=$("$tool" texts --lang ar --slug sovereignty) || fail "texts: exit code $?"
for label in title accent summary deeper nav coach runs threatToggle threatBody aphorism; do
  [ $(printf '%s\n' "$out" | grep -c "^$label: ..") -eq 1 ] || fail "ar $label: $out"
done
[ $(printf '%s\n' "$out" | grep -c '^  ') -eq 3 ] || fail "impossibles: $out"
[ $(printf '%s\n' "$out" | grep -c '^actLabel: ') -eq 3 ] || fail "acts: $out"
# All twelve chapters in course order.
all=$("$tool" texts --lang en) || fail "all: exit code $?"
[ "$(printf '%s\n' "$all" | grep '^== [0-9]' | tr '\n' ' ')" = "== 01 zero-knowledge == 02 recovery-phrase == 03 encryption-stack == 04 split-key == 05 content-blind-authorization == 06 audit-trail == 07 secret-garden == 08 beneficiary-delivery == 09 quantum == 10 compliance == 11 sovereignty == 12 covenant " ] \
  || fail "chapters: $(printf '%s\n' "$all" | grep '^==')"

# Refusals: one line on standard error, exit code 2.
for args in "--lang de" "--lang en --slug contentBlindAuth" "--lang en --slug Quantum"; do
  err=$("$tool" texts $args 2>&1 >/dev/null)
  code=$?
  [ $code -eq 2 ] || fail "$args: exit code $code"
  [ $(printf '%s\n' "$err" | wc -l) -eq 1 ] || fail "$args: $err"
done

# Progress: completion order is stored and read again.
prefs=$dir/preferences.json
out=$("$tool" progress --prefs "$prefs" --complete covenant --complete zero-knowledge) || fail "progress: exit $?"
[ "$out" = '["covenant","zero-knowledge"]' ] || fail "progress: $out"
out=$("$tool" progress --prefs "$prefs") || fail "reload: exit $?"
[ "$out" = '["covenant","zero-knowledge"]' ] || fail "reload: $out"
# A slug not of the course changes and writes nothing, and says so.
cp "$prefs" "$dir/before.json"
out=$("$tool" progress --prefs "$prefs" --complete Quantum 2>"$dir/err") || fail "Quantum: exit $?"
[ "$out" = '["covenant","zero-knowledge"]' ] || fail "Quantum: $out"
grep -q 'Quantum' "$dir/err" || fail "Quantum: nothing said"
cmp -s "$prefs" "$dir/before.json" || fail "Quantum: the file changed"
echo ok
