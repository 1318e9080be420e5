# Fails when a file of a lower layer includes one above it: arrows point
# down only (shell and storage, then recordings, then game, then actors and controls, then
# the world and the rest of the core). Run as: cmake -DSRC=<src> -P layers.cmake
set(forbidden_text "game/|record/|shell/|storage/|<Q")
set(rules
  "world|actors/|controls/|${forbidden_text}"
  "random|world/|actors/|controls/|${forbidden_text}"
  "text|world/|actors/|controls/|${forbidden_text}"
  "files|world/|actors/|controls/|${forbidden_text}"
  "settings|world/|actors/|${forbidden_text}"
  "actors|${forbidden_text}"
  "controls|${forbidden_text}"
  "game|record/|shell/|storage/|<Q"
  "record|shell/|storage/|<Q")
set(failed FALSE)
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts layer)
  list(JOIN parts "|" above)
  file(GLOB_RECURSE sources ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include [\"<](${above})")
    foreach(line ${includes})
      message(SEND_ERROR "${source}: ${line} reaches above the ${layer} layer")
      set(failed TRUE)
    endforeach()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "includes point upwards")
endif()
