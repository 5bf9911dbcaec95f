# Install layout, desktop integration and the Debian package.
#
# Included by the top-level CMakeLists.txt after every layer, so the program
# target exists when it is built at all. Layout below the prefix:
#
#   ${VELORA_PROGRAM_DIR}/            the program folder: ZivavovUri, its windows
#                                     libvelora-windows.so (loaded from the
#                                     executable's folder), VeloHlp.HLP
#                                     (installed by ui/), VLeBayIcon24.ico,
#                                     velora-native-host, velora-extension/,
#                                     velora.crx, velora.xpi, extension-id
#   bin/ZivavovUri                    relative symlink into the program folder;
#                                     the program finds its folder through
#                                     /proc/self/exe, so the link is enough
#   share/applications/velora.desktop applications-menu entry
#   share/icons/hicolor/*/apps/       ZivavovUri.png in the menu sizes, ZivavovUri.svg
#   share/metainfo/                   AppStream description for software centres
#   share/man/man1/ZivavovUri.1.gz    manual page
#   share/doc/velora/                 copyright, changelog.gz
#
# `cpack -G DEB` in the build folder makes velora_<version>_<arch>.deb.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(VELORA_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(VELORA_PACKAGE_NAME "velora")
set(VELORA_APP_ID "io.velora.Velora")
set(VELORA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${VELORA_PACKAGE_NAME}")

if(NOT TARGET ZivavovUri)
  message(STATUS "Packaging: no ZivavovUri target in this build, nothing to install")
  return()
endif()

# --- The program folder --------------------------------------------------------

install(TARGETS ZivavovUri RUNTIME DESTINATION "${VELORA_PROGRAM_DIR}")
# The windows: a private module the executable loads by its own folder's
# path, so it needs no library path and no SONAME. Not executable, as
# Debian wants of a shared object.
if(TARGET velora_windows)
  install(TARGETS velora_windows LIBRARY DESTINATION "${VELORA_PROGRAM_DIR}"
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
# The icon that the browser toolbar entries name, beside the executable.
install(FILES "${VELORA_PACKAGING_DIR}/icons/VLeBayIcon24.ico" DESTINATION "${VELORA_PROGRAM_DIR}")
# The browser extension and its native host.
include("${VELORA_PACKAGING_DIR}/browser.cmake")

# --- The command on the PATH ---------------------------------------------------

# A relative link keeps the installed tree movable (DESTDIR, CPack staging,
# another prefix). Both folders are taken below one common root to compute it.
if(IS_ABSOLUTE "${VELORA_PROGRAM_DIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  if(IS_ABSOLUTE "${VELORA_PROGRAM_DIR}")
    set(_velora_target_dir "${VELORA_PROGRAM_DIR}")
  else()
    set(_velora_target_dir "${CMAKE_INSTALL_PREFIX}/${VELORA_PROGRAM_DIR}")
  endif()
  set(_velora_link_target "${_velora_target_dir}/ZivavovUri")
else()
  file(RELATIVE_PATH _velora_link_target
       "/root/${CMAKE_INSTALL_BINDIR}" "/root/${VELORA_PROGRAM_DIR}/ZivavovUri")
endif()
set(_velora_link "${CMAKE_CURRENT_BINARY_DIR}/packaging/ZivavovUri")
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/packaging")
file(CREATE_LINK "${_velora_link_target}" "${_velora_link}" SYMBOLIC)
# install(FILES) copies a symlink as a symlink.
install(FILES "${_velora_link}" DESTINATION "${CMAKE_INSTALL_BINDIR}")

# --- Desktop integration -------------------------------------------------------

install(FILES "${VELORA_PACKAGING_DIR}/velora.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${VELORA_PACKAGING_DIR}/${VELORA_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The theme icon carries the program's name: the menu entry and every desktop
# launcher (which names its target's icon) then show the same picture.
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES "${VELORA_PACKAGING_DIR}/icons/hicolor/${size}x${size}/velora.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME ZivavovUri.png)
endforeach()
install(FILES "${VELORA_PACKAGING_DIR}/icons/velora.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" RENAME ZivavovUri.svg)

# --- Manual page and package documents -----------------------------------------

# Debian wants the manual page and the changelog compressed; gzip -n leaves
# the name and time out of the header so the package is reproducible.
find_program(VELORA_GZIP gzip)

# velora_install_doc(SOURCE DESTINATION NAME [COMPONENT C]): installs SOURCE as
# NAME.gz into DESTINATION when gzip is there, else as NAME.
function(velora_install_doc source destination name)
  cmake_parse_arguments(D "" "COMPONENT" "" ${ARGN})
  set(component "")
  if(D_COMPONENT)
    set(component COMPONENT "${D_COMPONENT}")
  endif()
  if(VELORA_GZIP)
    set(gz "${PROJECT_BINARY_DIR}/packaging/${D_COMPONENT}${name}.gz")
    add_custom_command(OUTPUT "${gz}"
      COMMAND "${VELORA_GZIP}" -9 -n -c "${source}" > "${gz}"
      DEPENDS "${source}" VERBATIM)
    string(MAKE_C_IDENTIFIER "velora_doc_${D_COMPONENT}${name}" target)
    add_custom_target(${target} ALL DEPENDS "${gz}")
    install(FILES "${gz}" DESTINATION "${destination}" RENAME "${name}.gz" ${component})
  else()
    install(FILES "${source}" DESTINATION "${destination}" RENAME "${name}" ${component})
  endif()
endfunction()

velora_install_doc("${VELORA_PACKAGING_DIR}/ZivavovUri.1" "${CMAKE_INSTALL_MANDIR}/man1" ZivavovUri.1)
velora_install_doc("${VELORA_PACKAGING_DIR}/changelog" "${VELORA_DOC_DIR}" changelog)
install(FILES "${VELORA_PACKAGING_DIR}/copyright" DESTINATION "${VELORA_DOC_DIR}")

# --- The Debian package --------------------------------------------------------

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${VELORA_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Brantwell")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELORA_MAKER_URL}")
set(CPACK_PACKAGE_CONTACT "Velora developers <developers@velora.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELORA_MAKER_URL}")
# The extended description; CPack puts the summary above it as the synopsis
# and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velora puts every option of an advanced eBay search in one small window: the
search phrase, titles and descriptions, category and subcategory, auction
type, sort order, price range, PayPal-only and Get It Fast filters, how soon
the listings end and how many results a page shows. The search opens in the
default web browser through the maker's redirect service.

Searches can be saved by name, made the default, run from a panel or put on
the desktop as a launcher that runs them with one double-click.")
# Depends from the libraries the program links (dpkg-shlibdeps, in dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack needs file(1) as well to find the programs; without either tool it
# leaves Depends empty, so say so early.
find_program(VELORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VELORA_FILE_TOOL file)
if(NOT VELORA_DPKG_SHLIBDEPS OR NOT VELORA_FILE_TOOL)
  message(STATUS "Packaging: install dpkg-dev and file before running cpack, "
                 "or the package will lack its dependencies")
endif()
# The browser is opened through GLib's launcher, loaded at run time (so
# dpkg-shlibdeps cannot see it), with xdg-open behind it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")  # velora_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "\\\\.swp$")
# The redirect service's package, from the same run.
include("${VELORA_PACKAGING_DIR}/redirect.cmake")
include(CPack)
