# Settings every Tarumo target shares: language level, warnings, Qt defines and sanitizers.
add_library(tarumo_common INTERFACE)
target_compile_features(tarumo_common INTERFACE cxx_std_20)
# Beyond -Wall -Wextra, the warnings that have caught real faults in code like this: a local that hides
# a member or a parameter, a virtual hidden by an overload, a polymorphic class deleted through a base
# without a virtual destructor, a const cast away, a format string not checked, a case that falls
# through silently, a C cast that can turn into a reinterpret_cast, and an implicit conversion that
# can lose a value (money and counts pass between 64-bit and narrower types).
target_compile_options(tarumo_common INTERFACE -Wall -Wextra -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor
                                               -Wcast-qual -Wformat=2 -Wimplicit-fallthrough -Wold-style-cast
                                               -Wconversion)
# No byte string turns into text by accident: every text literal says its encoding.
target_compile_definitions(tarumo_common INTERFACE
  QT_DISABLE_DEPRECATED_BEFORE=0x060000 QT_NO_CAST_FROM_ASCII)
if(TARUMO_CORE_ONLY)
  target_include_directories(tarumo_common BEFORE INTERFACE ${CMAKE_CURRENT_LIST_DIR}/nowidgets)
endif()
if(TARUMO_SANITIZE)
  target_compile_options(tarumo_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(tarumo_common INTERFACE -fsanitize=address,undefined)
  # The build CI runs: a new warning stops it instead of scrolling past.
  target_compile_options(tarumo_common INTERFACE -Werror)
endif()

# Optimised builds link with link-time optimisation: the engine's small per-record steps sit in
# several files, and inlining them across files takes a tenth off a walk over a million records.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT TARUMO_IPO_SUPPORTED LANGUAGES CXX)
  if(TARUMO_IPO_SUPPORTED)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    # Inlined across files, Qt's own QHash copy trips GCC's allocation-size check on a bucket count
    # it cannot see is bounded; the warning is about Qt's header, not this code.
    target_link_options(tarumo_common INTERFACE -Wno-alloc-size-larger-than)
  endif()
endif()
