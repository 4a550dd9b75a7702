# Debian packages from the install: cpack -G DEB in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr. Each install component is one package.
set(WAVSPEC_MAINTAINER "wavspec developers <wavspec-devel@lists.wavspec.org>")
set(WAVSPEC_PACKAGES
    runtime:libquorel${QUOREL_SOVERSION}
    development:libquorel-dev
    programs:wavspec)

# Every package carries its copyright and a changelog in its own documentation folder.
foreach(entry IN LISTS WAVSPEC_PACKAGES)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 component)
    list(GET entry 1 package)
    set(PACKAGE ${package})
    set(VERSION ${PROJECT_VERSION})
    set(changelog ${PROJECT_BINARY_DIR}/debian/${package}/changelog)
    configure_file(${PROJECT_SOURCE_DIR}/docs/debian/changelog.in ${changelog} @ONLY)
    execute_process(COMMAND gzip -9nf ${changelog})
    install(FILES ${PROJECT_SOURCE_DIR}/docs/debian/copyright ${changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()

set(CPACK_PACKAGE_NAME wavspec)
set(CPACK_PACKAGE_VENDOR "wavspec developers")
set(CPACK_PACKAGE_CONTACT "${WAVSPEC_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development programs)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WAVSPEC_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies from the shared libraries that are actually linked; the programs' dependency on
# the library of this build comes from the shlibs file that the runtime package declares.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/quorel)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The library folder's cache is refreshed by the ldconfig trigger, not by maintainer scripts.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/docs/debian/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "WAV reading, windows and FFT behind a small C interface
The quorel library reads recordings through libsndfile, applies Hamming,
Hanning, triangular and Welch windows and computes the real-to-complex
transform with FFTW. This package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "WAV reading, windows and FFT behind a small C interface - development files
The quorel library reads recordings through libsndfile, applies window
functions and computes the real-to-complex transform with FFTW. This package
holds the header, the link library, the pkg-config file, the CMake package
and the manual page.")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
    "frequency analysis of stereo recordings
wavspec reads one block of a stereo recording, applies a window, transforms
both channels and writes a precise text report of amplitudes, phases, sums
by ranges and peaks. wavspecgui shows the same report in a window, and
wavspec-plot draws a picture of a report.")
set(CPACK_COMPONENT_PROGRAMS_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)

include(CPack)
