# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build (Emscripten's toolchain, through emcmake): the platform
# libraries come from FC_WEB_LIBS, the prefix scripts/web/libs.sh builds
# with -pthread (static SDL2 with its Emscripten drivers, SDL2_ttf and
# freetype, SDL2_image, vorbisfile, libjpeg, giflib). No X11, fontconfig or
# FluidSynth: fonts and music come from the data packs. Each library is an
# imported target of the name the desktop's pkg-config gives, so the layers'
# CMakeLists link the same names on both.
set(FC_WEB_LIBS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web/libs.sh)")
if(NOT IS_DIRECTORY "${FC_WEB_LIBS}/lib")
  message(FATAL_ERROR "FC_WEB_LIBS must name the prefix scripts/web/libs.sh printed")
endif()

# Every object and the link take part in threads (SharedArrayBuffer): a
# -pthread link of objects built without it would run single-threaded code
# on several threads.
add_compile_options(-pthread)
add_link_options(-pthread)

function(fc_web_library target)
  set(paths "")
  foreach(name IN LISTS ARGN)
    set(path "${FC_WEB_LIBS}/lib/lib${name}.a")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${path} is missing: run scripts/web/libs.sh")
    endif()
    list(APPEND paths "${path}")
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE "${FC_WEB_LIBS}/include/SDL2" "${FC_WEB_LIBS}/include"
                                                       "${FC_WEB_LIBS}/include/freetype2")
  target_link_libraries(${target} INTERFACE ${paths})
endfunction()

fc_web_library(PkgConfig::SDL2 SDL2)
# SDL_ttf lays text out through HarfBuzz where the prefix has it, as
# Debian's desktop SDL_ttf does: without it the glyphs are placed by
# FreeType's advances alone, a pixel apart here and there.
if(EXISTS "${FC_WEB_LIBS}/lib/libharfbuzz.a")
  fc_web_library(PkgConfig::SDL2_TTF SDL2_ttf harfbuzz freetype)
else()
  message(WARNING "${FC_WEB_LIBS} has no HarfBuzz: text is laid out unlike the desktop's")
  fc_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype)
endif()
fc_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
fc_web_library(PkgConfig::VORBISFILE vorbisfile vorbis ogg)
fc_web_library(PkgConfig::JPEG jpeg)
fc_web_library(PkgConfig::GIF gif)
