# Plays ParkourLevel_0 with the pointer script and checks what the HUD saved.
# -DGAME=... -DINPUT=... -DWORK=... (a scratch folder)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/prefs.json [=[{"ints": {"adsConsent": 2}, "floats": {}, "strings": {"inventory_0": "star"}}]=])
execute_process(COMMAND ${GAME} --headless --scene ParkourLevel_0 --frames 240 --dt 0.0166667
                        --prefs-dir ${WORK} --input ${INPUT} --screenshot ${WORK}/pause_effects.png
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the game exited with ${result}")
endif()
file(READ ${WORK}/prefs.json prefs)
string(JSON stunt GET ${prefs} strings default_stunt)
string(JSON blood GET ${prefs} ints useBlood)
string(JSON advert GET ${prefs} ints adMenuButtonID)
if(NOT stunt STREQUAL "star" OR NOT blood EQUAL 0 OR NOT advert EQUAL 1)
  message(FATAL_ERROR "saved default_stunt '${stunt}', useBlood ${blood}, adMenuButtonID ${advert}")
endif()
