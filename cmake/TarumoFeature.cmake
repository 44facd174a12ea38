# A feature of the program is two static libraries: its core, the logic with no widgets, which the
# core-only build compiles and the headless tests use; and its GUI part on top of the core, the
# screens (or, for the platform, the printer), which the core-only build leaves out so that a stray
# widget dependency of a core fails there.
#
#   tarumo_feature(
#     CORE <core target> <sources...>
#     CORE_LINKS <libraries...>        linked PUBLIC unless a PRIVATE or INTERFACE keyword says otherwise
#     GUI <gui target> <sources...>
#     GUI_LINKS <libraries...>)        as CORE_LINKS; the core is linked already
function(tarumo_feature)
  cmake_parse_arguments(F "" "" "CORE;CORE_LINKS;GUI;GUI_LINKS" ${ARGN})
  list(POP_FRONT F_CORE core)
  add_library(${core} STATIC ${F_CORE})
  target_include_directories(${core} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${core} PUBLIC ${F_CORE_LINKS})

  if(TARUMO_CORE_ONLY)
    return()
  endif()

  list(POP_FRONT F_GUI gui)
  add_library(${gui} STATIC ${F_GUI})
  set_target_properties(${gui} PROPERTIES AUTOMOC ON)
  target_link_libraries(${gui} PUBLIC ${core} ${F_GUI_LINKS})
endfunction()
