# NURV and the emulated PC for programs outside this tree: the targets under
# the names an installed package gives them, and the install rules for the
# package (headers, static libraries, CMake package, pkg-config files), all
# in the install component `nurv-dev`, so that a package of the game alone
# can leave them out:
#
#   cmake --install BUILD --prefix P --component nurv-dev
#
# A program then takes them with find_package(NURV CONFIG REQUIRED) and the
# targets NURV::nurv, NURV::dos, NURV::dos_sdl and NURV::dos_headless, or with
# pkg-config: nurv (the library and the machine), nurv-sdl (the window front
# end) and nurv-headless (the front end without a window). Built with
# emscripten (emcmake), the package holds the browser front end instead of
# the window's: NURV::dos_web, its page's files and nurv_add_web_site.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The package keeps the game's version once it has one.
if(PROJECT_VERSION)
  set(NURV_VERSION ${PROJECT_VERSION})
else()
  set(NURV_VERSION 1.0.0)
endif()

set(NURV_LIBRARIES nurv dos dos_frontend dos_headless)
if(TARGET dos_sdl)
  list(APPEND NURV_LIBRARIES dos_sdl)
endif()
if(TARGET dos_web)
  list(APPEND NURV_LIBRARIES dos_web_parts dos_web)
endif()

foreach(library ${NURV_LIBRARIES})
  # The same names in a tree that takes this one with add_subdirectory.
  add_library(NURV::${library} ALIAS ${library})
  # Installed among other libraries, the files carry the package's name:
  # libnurv.a, libnurv_dos.a, libnurv_dos_frontend.a, libnurv_dos_sdl.a,
  # libnurv_dos_headless.a, libnurv_dos_web.a, libnurv_dos_web_parts.a.
  if(NOT library STREQUAL "nurv")
    set_target_properties(${library} PROPERTIES OUTPUT_NAME nurv_${library})
  endif()
endforeach()

install(TARGETS ${NURV_LIBRARIES} EXPORT NURVTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT nurv-dev)

install(FILES NURV/NURV.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/NURV COMPONENT nurv-dev)
install(FILES NURV/FILE/BMP.h NURV/FILE/PAL.h NURV/FILE/PCX.h NURV/FILE/TIFF.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/NURV/FILE COMPONENT nurv-dev)
# machine.h is what every front end reads the machine through: a program
# on the headless front end reads the frame and the DAC there.
set(NURV_DOS_HEADERS DOS/dos.h DOS/keys.h DOS/headless.h DOS/machine.h)
if(TARGET dos_sdl)
  list(APPEND NURV_DOS_HEADERS DOS/sdl.h)
endif()
if(TARGET dos_web)
  list(APPEND NURV_DOS_HEADERS DOS/web.h)
endif()
install(FILES ${NURV_DOS_HEADERS}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/DOS COMPONENT nurv-dev)

# The browser front end's page, and the function that makes a site of a
# program with it.
set(NURV_WEB_PAGE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/NURV/web)
if(TARGET dos_web)
  install(FILES DOS/web/nurv_page.js DOS/web/nurv_page.css DOS/web/nurv_page.html DOS/web/nurv_worker.js
    DESTINATION ${NURV_WEB_PAGE_INSTALL_DIR} COMPONENT nurv-dev)
endif()

# The CMake package.
set(NURV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/NURV)
install(EXPORT NURVTargets NAMESPACE NURV::
  DESTINATION ${NURV_CMAKE_DIR} COMPONENT nurv-dev)
if(TARGET dos_sdl)
  set(NURV_WITH_SDL ON)
else()
  set(NURV_WITH_SDL OFF)
endif()
if(TARGET dos_web)
  set(NURV_WITH_WEB ON)
  install(FILES cmake/NURVWebSite.cmake cmake/NURVWebSiteBuild.cmake
    DESTINATION ${NURV_CMAKE_DIR} COMPONENT nurv-dev)
else()
  set(NURV_WITH_WEB OFF)
endif()
configure_package_config_file(cmake/NURVConfig.cmake.in
  ${PROJECT_BINARY_DIR}/NURVConfig.cmake
  INSTALL_DESTINATION ${NURV_CMAKE_DIR}
  PATH_VARS NURV_WEB_PAGE_INSTALL_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/NURVConfigVersion.cmake
  VERSION ${NURV_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/NURVConfig.cmake ${PROJECT_BINARY_DIR}/NURVConfigVersion.cmake
  DESTINATION ${NURV_CMAKE_DIR} COMPONENT nurv-dev)

# The pkg-config files find the prefix from their own place, so an install
# with `cmake --install --prefix` elsewhere than configured still holds.
set(NURV_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(NURV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH NURV_PC_UP /prefix/${NURV_PKGCONFIG_DIR} /prefix)
  string(REGEX REPLACE "/$" "" NURV_PC_UP "${NURV_PC_UP}")
  set(NURV_PC_PREFIX "\${pcfiledir}/${NURV_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(NURV_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(NURV_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(NURV_PC_FILES nurv nurv-headless)
if(TARGET dos_sdl)
  list(APPEND NURV_PC_FILES nurv-sdl)
endif()
foreach(pc ${NURV_PC_FILES})
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc
    DESTINATION ${NURV_PKGCONFIG_DIR} COMPONENT nurv-dev)
endforeach()
