# Runs the screenshot tool over the small vault with --items and checks that
# the listing names the section's cards with their texts and window places.
execute_process(COMMAND "${TAV_SHOT}" --entries "${FIXTURE}" --now 1765800000000
                        --route /en/vault/assets-digital-access --out "${OUT}/items.png" --items "${OUT}/items.jsonl"
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tav_shot ended with ${code}")
endif()
file(READ "${OUT}/items.jsonl" listing)
# One object a line, keys in order; the first card is the newest change.
string(FIND "${listing}" "\"name\":\"sectionEntryCard\",\"text\":\"Hardware wallet in the study safe\",\"width\":848" newest)
string(FIND "${listing}" "\"name\":\"sectionEntryCard\",\"text\":\"Household current account\"" older)
string(FIND "${listing}" "\"name\":\"sectionEntryCard\"" first)
if(newest EQUAL -1 OR older EQUAL -1 OR NOT first EQUAL newest)
  message(FATAL_ERROR "the listing lacks the cards in order:\n${listing}")
endif()
