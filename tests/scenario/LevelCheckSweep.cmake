# levelcheck's sweep checks a level once per value on a scratch copy of the content: the value
# that stretches ParkourLevel_0's finish over the whole level makes the weakest throw win, the
# level's own values do not, and the repository's scene file stays as it was; a nested override
# the scene lacks is added whole. A sweep of an
# object the scene does not have is refused before anything is played.
# -DLEVELCHECK=... -DSCENE=... (content/scenes/ParkourLevel_0.json) -DWORK=... (a scratch folder)
file(REMOVE_RECURSE ${WORK})
file(SHA256 ${SCENE} before)
execute_process(COMMAND ${LEVELCHECK} --checks-only --out ${WORK} --sweep Finish.position.0=30.5,0
                        --sweep Finish.scale.0=29,400 --sweep Finish.scale.1=1.2,100 ParkourLevel_0
                OUTPUT_VARIABLE table RESULT_VARIABLE result)
message(STATUS "${table}")
file(SHA256 ${SCENE} after)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "levelcheck --sweep exited with ${result}")
endif()
if(NOT table MATCHES "\n0 400 100 [^\n]*\n[^\n]*FAULT: won by the weakest throw")
  message(FATAL_ERROR "the widened finish did not make the weakest throw win")
endif()
if(NOT table MATCHES "\n30.5 29 1.2 [^\n]*\n0 400 100")
  message(FATAL_ERROR "a fault for the level's own finish, or the rows are out of order")
endif()
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the sweep changed ${SCENE}")
endif()
# A nested override the scene does not have is made whole: the widened finish that no limb can
# touch (an empty playerMask) wins nothing.
execute_process(COMMAND ${LEVELCHECK} --checks-only --out ${WORK} --sweep Finish.position.0=0,0
                        --sweep Finish.scale.0=400,400 --sweep Finish.scale.1=100,100
                        --sweep [=[Finish.overrides..Finish.playerMask=["PlayerLimb"],[]]=] ParkourLevel_0
                OUTPUT_VARIABLE table RESULT_VARIABLE result)
message(STATUS "${table}")
if(NOT result EQUAL 0 OR NOT table MATCHES "Finish.overrides..Finish.playerMask is a new key")
  message(FATAL_ERROR "the nested override was not added (${result})")
endif()
if(NOT table MATCHES "\n0 400 100 \\[\"PlayerLimb\"\\] [^\n]*\n[^\n]*FAULT: won by the weakest throw\n0 400 100 \\[\\] ")
  message(FATAL_ERROR "the added playerMask did not decide the weakest throw's win")
endif()
if(table MATCHES "\n0 400 100 \\[\\] [^\n]*\n[^\n]*FAULT")
  message(FATAL_ERROR "a finish that no limb can touch was won")
endif()
execute_process(COMMAND ${LEVELCHECK} --checks-only --sweep Nothing.position.0=1,2 ParkourLevel_0
                OUTPUT_VARIABLE table ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 2 OR NOT error MATCHES "0 objects named 'Nothing'")
  message(FATAL_ERROR "a sweep of a missing object gave ${result}: ${error}")
endif()
