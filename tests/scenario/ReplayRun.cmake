# Deterministic replays of whole runs of ParkourLevel_0: a window-style run (jittery frame times,
# the start button held and released, a rotate key in flight) is played twice and gives the same
# pose hash; its recording (--record) replays, to its last frame, to the same hash; the same frame
# times without the input give another hash.
# -DGAME=... -DWORK=... (a scratch folder)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(frames 720)
set(jitter 0.0139 0.0211 0.0167 0.0153 0.0188 0.0171 0.0102 0.0245)  # a loaded window's frame lengths
set(times "")
foreach(frame RANGE 1 ${frames})
  math(EXPR pick "${frame} % 8")
  list(GET jitter ${pick} dt)
  string(APPEND times "${frame} dt ${dt}\n")
endforeach()
file(WRITE ${WORK}/times_only.input "${times}")
file(WRITE ${WORK}/window.input "60 down 1599 558\n100 up 1599 558\n470 key_down Left\n520 key_up Left\n${times}")

# Each run starts from the same saved profile in its own folder.
function(play name)
  file(MAKE_DIRECTORY ${WORK}/${name})
  file(WRITE ${WORK}/${name}/prefs.json
       [=[{"ints": {"adsConsent": 2}, "floats": {}, "strings": {"currentLevel": "Parkour_0"}}]=])
  execute_process(COMMAND ${GAME} --headless --scene ParkourLevel_0 --seed 7 --pose-hash --prefs-dir ${WORK}/${name}
                          ${ARGN}
                  OUTPUT_VARIABLE out RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${name} exited with ${result}")
  endif()
  if(NOT out MATCHES "pose hash ([0-9a-f]+)")
    message(FATAL_ERROR "run ${name} printed no pose hash: ${out}")
  endif()
  set(${name} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

play(first --input ${WORK}/window.input --record ${WORK}/recorded.input)
play(second --input ${WORK}/window.input)
play(replayed --input ${WORK}/recorded.input)
play(still --input ${WORK}/times_only.input)
message(STATUS "hashes: first ${first}, second ${second}, replayed ${replayed}, without input ${still}")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same input gave ${first} and ${second}")
endif()
if(NOT replayed STREQUAL first)
  message(FATAL_ERROR "the recording replayed to ${replayed}, the run ended at ${first}")
endif()
if(still STREQUAL first)
  message(FATAL_ERROR "the run without input ended with the same hash ${still}")
endif()
