# levelcheck fails on a level that wins itself: a copy of the content whose ParkourLevel_0 finish
# zone covers the whole level is won by the weakest throw; ParkourLevel_1 beside it is sound.
# -DLEVELCHECK=... -DCONTENT=... (the content folder) -DWORK=... (a scratch folder)
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
set(scene ${WORK}/content/scenes/ParkourLevel_0.json)
file(READ ${scene} text)
string(REGEX REPLACE "\"template\": \"Level/Finish\", \"position\": \\[[^]]*\\], \"scale\": \\[[^]]*\\]"
       "\"template\": \"Level/Finish\", \"position\": [0, 0], \"scale\": [400, 100]" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "ParkourLevel_0 has no finish zone to widen")
endif()
file(WRITE ${scene} "${changed}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env GAME_CONTENT_DIR=${WORK}/content
                        ${LEVELCHECK} --checks-only ParkourLevel_0 ParkourLevel_1
                OUTPUT_VARIABLE table RESULT_VARIABLE result)
message(STATUS "${table}")
if(NOT result EQUAL 1)
  message(FATAL_ERROR "levelcheck exited with ${result} on a level that wins itself")
endif()
if(NOT table MATCHES "ParkourLevel_0[^\n]*\n[^\n]*FAULT: won by the weakest throw")
  message(FATAL_ERROR "no fault for ParkourLevel_0")
endif()
if(table MATCHES "ParkourLevel_1[^\n]*\n[^\n]*FAULT")
  message(FATAL_ERROR "a fault for the sound ParkourLevel_1")
endif()
