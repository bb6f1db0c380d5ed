# KEM::jpeg: libjpeg-turbo with the release-6b interface (JPEG_LIB_VERSION
# 62), for the media modules.
# - native: the system's library (Debian's libjpeg62-turbo-dev).
# - win32: the static library tools/build-libjpeg-mingw.sh cross-builds into
#   KEM_LIBJPEG_MINGW (./run calls it before configuring).
if(TARGET KEM::jpeg)
  return()
endif()

if(WIN32)
  set(KEM_LIBJPEG_MINGW ${CMAKE_SOURCE_DIR}/build/deps/libjpeg-turbo-mingw
      CACHE PATH "Prefix of the mingw build of libjpeg-turbo")
  set(kem_jpeg_include ${KEM_LIBJPEG_MINGW}/include)
  set(kem_jpeg_library ${KEM_LIBJPEG_MINGW}/lib/libjpeg.a)
  if(NOT EXISTS ${kem_jpeg_library} OR NOT EXISTS ${kem_jpeg_include}/jpeglib.h)
    message(FATAL_ERROR "No mingw build of libjpeg-turbo in ${KEM_LIBJPEG_MINGW}: "
                        "run tools/build-libjpeg-mingw.sh (./run does).")
  endif()
  add_library(KEM::jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(KEM::jpeg PROPERTIES IMPORTED_LOCATION ${kem_jpeg_library}
                                             INTERFACE_INCLUDE_DIRECTORIES ${kem_jpeg_include})
  set(kem_jpeg_config ${kem_jpeg_include}/jconfig.h)
else()
  find_package(JPEG REQUIRED)
  add_library(KEM::jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(KEM::jpeg INTERFACE JPEG::JPEG)
  # Debian keeps jconfig.h in the multiarch folder beside jpeglib.h's.
  find_file(kem_jpeg_config jconfig.h HINTS ${JPEG_INCLUDE_DIRS} PATH_SUFFIXES ${CMAKE_LIBRARY_ARCHITECTURE}
            REQUIRED)
endif()

file(STRINGS ${kem_jpeg_config} kem_jpeg_version REGEX "^#define[ \t]+JPEG_LIB_VERSION[ \t]+[0-9]+")
string(REGEX REPLACE ".*JPEG_LIB_VERSION[ \t]+([0-9]+).*" "\\1" kem_jpeg_version "${kem_jpeg_version}")
if(NOT kem_jpeg_version STREQUAL "62")
  message(FATAL_ERROR "libjpeg in ${kem_jpeg_config} has interface ${kem_jpeg_version}, not 62 (release 6b).")
endif()
