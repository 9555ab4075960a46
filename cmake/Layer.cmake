# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# A layer's static library from a list of sources; an empty list (a layer
# not written yet) still gives a library, so the layers above it link.
function(fc_layer_library name)
  set(srcs ${ARGN})
  if(NOT srcs)
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${empty}" "// no sources yet\n")
    set(srcs "${empty}")
  endif()
  add_library(${name} STATIC ${srcs})
endfunction()
