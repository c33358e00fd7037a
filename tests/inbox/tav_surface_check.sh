#!/bin/sh
# tav_surface_check.sh TOOL GOLDEN_DIR: the review tool's answers and refusals.
set -u
tool=$1
golden=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first change on an empty store prints the stored text of the golden file.
out=$(printf '{"op":"markOwnerNotificationsRead"}\n' | "$tool" --now 0) || fail "exit code $?"
[ "$out" = "$(cat "$golden/first_change.json")" ] || fail "first change: $out"

# A query and setDemoMode print their results; a change that wrote nothing prints null.
out=$(printf '%s\n' '{"op":"getVault","args":["personal"]}' '{"op":"setDemoMode","args":[true]}' \
  '{"op":"simulateBeneficiaryContactUpdate","args":["r",[]]}' '{"op":"getRecipients"}' | "$tool" --now 0)
[ "$out" = "$(printf 'null\nnull\nnull\n[]')" ] || fail "queries: $out"

# The same seed and clock give the same ids.
line='{"op":"addRecipient","args":[{"name":"Ana","scope":"business"}]}'
a=$(echo "$line" | "$tool" --now 5 --seed 11)
b=$(echo "$line" | "$tool" --now 5 --seed 11)
[ "$a" = "$b" ] || fail "seeded ids differ"
echo "$a" | grep -q '"id":"demo_[0-9a-z]*_5","scope":"business","name":"Ana"' || fail "recipient: $a"

# Refusals: one line on standard error, exit code 2, the bad line not applied.
for bad in '{"op":"frobnicate"}' '{"op":"updateRecipient","args":["x"]}' '{"op":"addRecipient","args":[{"name":5}]}' \
  '{"op":"getVault","args":["a","b"]}' 'not json' '{"op":"markOwnerNotificationsRead","bogus":1}' \
  '{"op":"addVaultEntries","args":[[1]]}'; do
  err=$(printf '{"op":"setDemoMode","args":[false]}\n%s\n{"op":"markOwnerNotificationsRead"}\n' "$bad" \
    | "$tool" --now 0 2>&1 >/tmp/tav_surface_check.$$)
  code=$?
  out=$(cat /tmp/tav_surface_check.$$)
  rm -f /tmp/tav_surface_check.$$
  [ $code -eq 2 ] || fail "$bad: exit code $code"
  [ "$out" = "null" ] || fail "$bad: printed $out"
  [ $(printf '%s\n' "$err" | wc -l) -eq 1 ] || fail "$bad: $err"
done
echo ok
