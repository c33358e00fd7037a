#!/bin/sh
# tav_walkthrough_check.sh TOOL: the review tool's documents and refusals.
set -u
tool=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# Three lines, three documents: the stage clamped, the new vote, the six events.
out=$(printf 'setStage 12\nvote zed confirmed\nauthorize\n' | "$tool" store --now 1767225600000 --seed 7) \
  || fail "exit code $?"
[ $(printf '%s\n' "$out" | wc -l) -eq 3 ] || fail "three lines: $out"
printf '%s\n' "$out" | sed -n 1p | grep -q '^{"state":{"stage":11,' || fail "stage: $out"
printf '%s\n' "$out" | sed -n 2p | grep -q '"ngozi":"pending","zed":"confirmed"}' || fail "vote: $out"
[ $(printf '%s\n' "$out" | sed -n 3p | grep -o '"eventKey"' | wc -l) -eq 7 ] || fail "events: $out"

# The same seed and clock give the same documents.
again=$(printf 'setStage 12\nvote zed confirmed\nauthorize\n' | "$tool" store --now 1767225600000 --seed 7)
[ "$out" = "$again" ] || fail "seeded runs differ"

# A load prints the record it read.
out=$(printf '%s\n' 'load {"state":{"stage":4.9,"activeRole":"lawyer"}}' | "$tool" store --now 0)
printf '%s\n' "$out" | grep -q '^{"state":{"stage":4,"activeRole":"lawyer",' || fail "load: $out"

# Refusals: one line on standard error naming the line, exit code 2, after
# the documents of the lines before it.
for bad in 'setStage x' 'frobnicate' 'setRole nobody' 'vote zed' 'appendAudit k colour=red' 'load'; do
  err=$(printf 'nextStage\n%s\nnextStage\n' "$bad" | "$tool" store --now 0 2>&1 >/tmp/tav_walkthrough_check.$$)
  code=$?
  out=$(cat /tmp/tav_walkthrough_check.$$)
  rm -f /tmp/tav_walkthrough_check.$$
  [ $code -eq 2 ] || fail "$bad: exit code $code"
  [ $(printf '%s\n' "$out" | wc -l) -eq 1 ] || fail "$bad: printed $out"
  [ $(printf '%s\n' "$err" | wc -l) -eq 1 ] || fail "$bad: $err"
  printf '%s\n' "$err" | grep -q 'line 2' || fail "$bad: $err"
done
echo ok
