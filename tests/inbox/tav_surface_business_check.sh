#!/bin/sh
# tav_surface_business_check.sh TOOL GOLDEN_DIR: the review tool's business and
# review operations, its inbox line, its texts and the business export.
set -u
tool=$1
golden=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every operation is taken: a change prints the document, a query its answer.
printf '%s\n' \
  '{"op":"archiveBusinessVault","args":["biz-default","Sold"]}' \
  '{"op":"unarchiveBusinessVault","args":["biz-default"]}' \
  '{"op":"renameBusinessVault","args":["biz-default","  Bakery "]}' \
  '{"op":"reorderBusinessVaults","args":[["x","biz-default","biz-default"]]}' \
  '{"op":"addBusinessVault","args":["  Acme "]}' \
  '{"op":"addAccessRole","permissionLevel":"view","recipientId":"r","roleType":"advisor","sectionScope":["Financial"],"status":"active","notes":null}' \
  '{"op":"updateAccessRoleStatus","args":["none","paused"]}' \
  '{"op":"logAccessEvent","args":["role","granted",{"role_type":"advisor"}]}' \
  '{"op":"getAccessRoles"}' \
  '{"op":"getAccessRoleEvents"}' \
  '{"op":"setPelloryDelivery","matrix":{"r":["Financial"]}}' \
  '{"op":"addReviewInvitation","args":[{"id":"inv","owner_id":"demo-user","reviewer_email":"a@b.c","token":"tok","expires_at":"2030","created_at":"2024"}]}' \
  '{"op":"getReviewInvitationByToken","args":["tok"]}' \
  '{"op":"getReviewInvitationByToken","args":["other"]}' \
  '{"op":"updateReviewInvitation","args":["inv","2025"],"status":"accepted","acceptedAt":"2025"}' \
  '{"op":"revokeReviewInvitation","args":["inv"]}' \
  '{"op":"addReviewComment","args":[{"id":"c","invitation_id":"inv","body":"Hi","created_at":"2024","updated_at":"2024"}]}' \
  '{"op":"updateReviewCommentStatus","args":["c","resolved"]}' \
  '{"op":"deleteReviewComment","args":["c"]}' \
  '{"op":"logReviewAccess","args":["began_review","inv",null],"entryId":"e"}' \
  | "$tool" --now 0 --seed 2 >"$tmp/out" || fail "operations: exit code $?"
[ $(wc -l <"$tmp/out") -eq 20 ] || fail "operations: $(cat "$tmp/out")"
last=$(tail -n 1 "$tmp/out")
for part in '"business_name":"Bakery"' '"archived":false,"archive_reason":null,"order_index":1' \
  '"business_name":"Acme","business_type":null,"description":null,"created_at":"1970-01-01T00:00:00.000Z","archived":false,"archive_reason":null,"order_index":2' \
  '"accessRoles":[{"id":"demo_' '"pelloryDelivery":{"settings":{},"matrix":{"r":["Financial"]}}' \
  '"status":"revoked","expires_at":"2030","created_at":"2024","accepted_at":"2025","last_active_at":"2025"' \
  '"reviewComments":[]' '"action":"began_review","entry_id":"e"'; do
  case $last in *"$part"*) ;; *) fail "document lacks $part: $last" ;; esac
done
[ "$(sed -n 14p "$tmp/out")" = "null" ] || fail "unknown token: $(sed -n 14p "$tmp/out")"

# Refusals: one line on standard error, exit code 2.
for bad in '{"op":"reorderBusinessVaults","args":["a"]}' '{"op":"addBusinessVault","args":[" "]}' '{"op":"logAccessEvent","args":["r","t",5]}' \
  '{"op":"setPelloryDelivery","matrix":[1]}' '{"op":"addAccessRole","roleType":"x"}' \
  '{"op":"updateReviewInvitation","args":["i"],"bogus":1}' '{"op":"addReviewComment","args":[{"body":1}]}'; do
  err=$(echo "$bad" | "$tool" --now 0 2>&1 >/dev/null)
  code=$?
  [ $code -eq 2 ] || fail "$bad: exit code $code"
  [ $(printf '%s\n' "$err" | wc -l) -eq 1 ] || fail "$bad: $err"
done

# --inbox: one more line after the last operation.
out=$(echo '{"op":"simulateRecipientRegistration","args":["r-1"]}' \
  | "$tool" --doc "$golden/inbox_doc.json" --now 0 --inbox | tail -n 1)
case $out in
  '{"viewer":{"id":"r-1",'*'"ownerCards":[{"ownerId":"o-1","relationship":"daughter","invitedAt":"2024-01-01T00:00:00.000Z","message":"Hello"}],"deliveredEntries":[{"id":"e-1",'*) ;;
  *) fail "inbox: $out" ;;
esac
out=$(printf '' | "$tool" --now 0 --inbox)
[ "$out" = '{"viewer":null,"ownerCards":[],"deliveredEntries":[]}' ] || fail "empty inbox: $out"

# --label and --invite-message.
default='I want you to know I have set you up as my executor on Testavia. Please accept when you can.'
[ "$("$tool" --label ar ' family_member ')" = '"أحد أفراد العائلة"' ] || fail "label ar"
[ "$("$tool" --label fr 'Stepson ')" = '"Stepson"' ] || fail "label fr"
[ "$("$tool" --label en)" = '""' ] || fail "label absent"
[ "$("$tool" --invite-message fr " $default ")" = "\"Je tiens à te dire que je t'ai désigné comme exécuteur testamentaire sur Testavia. Merci d'accepter dès que tu peux.\"" ] \
  || fail "message fr"
[ "$("$tool" --invite-message es '  ')" = 'null' ] || fail "blank message"
"$tool" --label de x 2>/dev/null; [ $? -eq 2 ] || fail "unknown language"
"$tool" --label en a b 2>/dev/null; [ $? -eq 2 ] || fail "two texts"

# --business-export: the drafts of the eight sections that parse, in table order.
cat >"$tmp/prefs.json" <<'PREFS'
{"format":1,"values":{
 "testavia.wizard.hr":{"string":"{\"1\":{\"staff\":[{\"name\":\"Ann\"}]}}"},
 "testavia.wizard.legal":{"string":"not json"},
 "testavia.wizard.continuity":{"string":"{\"1\":{}}"},
 "testavia.wizard.business-overview":{"string":"[1,2]"},
 "testavia.wizard.digital":{"string":""}}}
PREFS
out=$("$tool" --business-export "$tmp/prefs.json") || fail "business export: exit code $?"
[ "$out" = '{"format":"testavia-pellory-pro-export","businessVaults":[{"id":"biz-default","user_id":"demo-user-00000000-0000-0000-0000-000000000001","business_name":"Pellory Pro","business_type":null,"description":null,"created_at":"1970-01-01T00:00:00.000Z","archived":false,"archive_reason":null,"order_index":0,"welcome_seen":true}],"businessRecipients":[],"deliveryRules":{"settings":{},"matrix":{}},"sections":{"business-overview":[1,2],"hr":{"1":{"staff":[{"name":"Ann"}]}}}}' ] \
  || fail "business export: $out"
echo 'nonsense' >"$tmp/bad.json"
"$tool" --business-export "$tmp/bad.json" 2>/dev/null; [ $? -eq 2 ] || fail "bad preference file"
"$tool" --business-export "$tmp/missing.json" 2>/dev/null; [ $? -eq 2 ] || fail "missing preference file"
echo ok
