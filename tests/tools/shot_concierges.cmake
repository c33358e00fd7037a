# Runs the screenshot tool on a concierge's profile page with and without
# --concierges: the profile's page stands only when the directory holds it;
# a slug that is not a demonstration profile is named and ends with 2.
function(shot_listing name)
  execute_process(COMMAND "${TAV_SHOT}" ${ARGN} --route /en/concierge/directory/margaux-vaillancourt
                          --out "${OUT}/${name}.png" --items "${OUT}/${name}.jsonl"
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "tav_shot ${ARGN} ended with ${code}")
  endif()
  file(READ "${OUT}/${name}.jsonl" listing)
  set(listing "${listing}" PARENT_SCOPE)
endfunction()

# Without the directory the gate's placeholder stands alone; with it, the
# profile's own page.
shot_listing(concierge-empty)
string(FIND "${listing}" "\"name\":\"placeholderScreen\"" placeholder)
string(FIND "${listing}" "\"name\":\"conciergeProfileScreen\"" profile)
if(placeholder EQUAL -1 OR NOT profile EQUAL -1)
  message(FATAL_ERROR "without --concierges the profile path is not the placeholder:\n${listing}")
endif()

shot_listing(concierge-filled --concierges zofia-nowicka,margaux-vaillancourt)
string(FIND "${listing}" "\"name\":\"conciergeProfileScreen\"" profile)
if(profile EQUAL -1)
  message(FATAL_ERROR "with --concierges the profile path is not the profile's page:\n${listing}")
endif()

execute_process(COMMAND "${TAV_SHOT}" --concierges margaux-vaillancourt,nobody --out "${OUT}/nobody.png"
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2 OR NOT err MATCHES "no demonstration concierge nobody")
  message(FATAL_ERROR "an unknown concierge ended with ${code}: ${err}")
endif()
