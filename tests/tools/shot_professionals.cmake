# Runs the screenshot tool over the small professional directory with --items
# and checks that the find page lists the fixture's professionals in order,
# and that a profile's path shows that professional.
execute_process(COMMAND "${TAV_SHOT}" --professionals "${FIXTURE}" --route /en/professional/find
                        --out "${OUT}/professionals.png" --items "${OUT}/professionals.jsonl"
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tav_shot ended with ${code}")
endif()
file(READ "${OUT}/professionals.jsonl" listing)
string(FIND "${listing}" "\"name\":\"professionalCardName\",\"text\":\"Jane Smith\"" smith)
string(FIND "${listing}" "\"name\":\"professionalCardName\",\"text\":\"Omar Haddad\"" haddad)
string(FIND "${listing}" "\"text\":\"4 professionals found\"" count)
if(smith EQUAL -1 OR haddad EQUAL -1 OR count EQUAL -1 OR NOT smith LESS haddad)
  message(FATAL_ERROR "the listing lacks the professionals in order:\n${listing}")
endif()

execute_process(COMMAND "${TAV_SHOT}" --professionals "${FIXTURE}" --route /en/professional/pro-haddad
                        --out "${OUT}/profile.png" --items "${OUT}/profile.jsonl"
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tav_shot ended with ${code}")
endif()
file(READ "${OUT}/profile.jsonl" listing)
string(FIND "${listing}" "\"name\":\"professionalProfileName\",\"text\":\"Omar Haddad\"" name)
if(name EQUAL -1)
  message(FATAL_ERROR "the profile's listing lacks the professional:\n${listing}")
endif()
