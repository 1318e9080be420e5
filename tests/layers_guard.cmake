# The layers check on a small tree: each upward include planted there must be
# named, the includes that point down must not, and the check must fail.
# Run as: cmake -DWORK=<empty folder> -DLAYERS=<layers.cmake> -P layers_guard.cmake
file(REMOVE_RECURSE ${WORK})
set(bad
  "world/char_map.h|#include <QString>"
  "world/maze.cpp|#include <QtCore/QList>"
  "game/level.h|#include <qglobal.h>"
  "record/recorder.cpp|  #  include <QFile>"
  "actors/thing.cpp|#include \"game/session.h\""
  "record/replay.cpp|#include \"storage/ini_store.h\""
  "storage/seeds_file.cpp|#include \"shell/main_window.h\""
  "storage/ini_store.h|#include <shell/memo.h>")
set(good
  "storage/character_set.cpp|#include <QImage>"
  "storage/ini_store.cpp|#include \"world/char_map.h\""
  "storage/seeds_list.cpp|#include \"text/windows1252.h\""
  "shell/main_window.cpp|#include \"storage/ini_store.h\""
  "shell/memo.cpp|#include <QPlainTextEdit>"
  "world/char_map.cpp|#include <queue>"
  "record/recording.cpp|#include \"game/session.h\"")
foreach(entry ${bad} ${good})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  file(APPEND ${WORK}/${path} "#pragma once\n${line}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK} -P ${LAYERS}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(problems "")
if(result EQUAL 0)
  string(APPEND problems "the check passed a tree with upward includes\n")
endif()
foreach(entry ${bad})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  string(FIND "${out}" "${WORK}/${path}:" at)
  if(at EQUAL -1)
    string(APPEND problems "not caught: ${path}\n")
  endif()
endforeach()
foreach(entry ${good})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  string(FIND "${out}" "${WORK}/${path}:" at)
  if(NOT at EQUAL -1)
    string(APPEND problems "wrongly named: ${path}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}output of the check:\n${out}")
endif()
