# Fails when a file of a lower layer includes one above it: arrows point
# down only (shell, then storage, then recordings, then game, then actors and
# controls, then the world and the rest of the core). The core and the
# recordings include no Qt header, so they build without a display.
# Run as: cmake -DSRC=<src> -P layers.cmake
set(above_core "game/|record/|shell/|storage/")
# Each rule: a layer's folder, then the folders it must not include.
set(rules
  "world|actors/|controls/|${above_core}"
  "random|world/|actors/|controls/|${above_core}"
  "text|world/|actors/|controls/|${above_core}"
  "files|world/|actors/|controls/|${above_core}"
  "settings|world/|actors/|${above_core}"
  "actors|${above_core}"
  "controls|${above_core}"
  "game|record/|shell/|storage/"
  "record|shell/|storage/"
  "storage|shell/")
# The layers below the window, which include no Qt header: <QString>,
# <QtCore/QString>, <qglobal.h> and the like.
set(without_qt world random text files settings actors controls game record)
set(include_line "^[ \t]*#[ \t]*include[ \t]*")
set(failed FALSE)
# Names every include of the layer's files that matches pattern.
function(check_layer layer pattern what)
  file(GLOB_RECURSE sources ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "${include_line}${pattern}")
    foreach(line ${includes})
      message(SEND_ERROR "${source}: ${line} ${what} the ${layer} layer")
      set(failed TRUE PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts layer)
  list(JOIN parts "|" above)
  check_layer(${layer} "[\"<](${above})" "reaches above")
endforeach()
foreach(layer ${without_qt})
  check_layer(${layer} "<(Q|q[a-z]*\\.h>)" "brings Qt into")
endforeach()
if(failed)
  message(FATAL_ERROR "includes point upwards")
endif()
