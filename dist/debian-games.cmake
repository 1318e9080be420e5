# Run by CPack on the staged tree before it builds the Debian package: Debian
# keeps the programs of games in /usr/games. The launcher finds the game and
# its sheet relative to itself, and /usr/games lies as deep as /usr/bin, so
# the move keeps those paths right.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin" OR EXISTS "${usr}/games")
  message(FATAL_ERROR "expected ${usr}/bin and no ${usr}/games in the staged package")
endif()
file(RENAME "${usr}/bin" "${usr}/games")
