# The redirect service's install rules and its Debian package, velora-redirect,
# made by the same `cpack -G DEB` run as the velora package.
#
# Included by Packaging.cmake before include(CPack). Everything here belongs to
# the install component "redirect"; the desktop program's rules carry no
# component ("Unspecified") and stay the velora package as before.
#
#   bin/velora-redirect                               the service
#   lib/systemd/system/velora-redirect.service        hardened unit
#   share/man/man8/velora-redirect.8.gz               manual page
#   share/doc/velora-redirect/                        example configuration,
#                                                     example nginx site, copyright
include_guard(GLOBAL)

if(NOT TARGET velora-redirect)
  return()
endif()

set(_redirect_dir "${CMAKE_CURRENT_LIST_DIR}/redirect")
set(_redirect_doc "${CMAKE_INSTALL_DATADIR}/doc/velora-redirect")

install(TARGETS velora-redirect RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT redirect)
install(FILES "${_redirect_dir}/velora-redirect.service" DESTINATION "lib/systemd/system" COMPONENT redirect)
install(FILES "${_redirect_dir}/redirect.ini" "${_redirect_dir}/nginx-velora-redirect.conf"
        "${CMAKE_CURRENT_LIST_DIR}/copyright"
        DESTINATION "${_redirect_doc}" COMPONENT redirect)
velora_install_doc("${_redirect_dir}/velora-redirect.8" "${CMAKE_INSTALL_MANDIR}/man8" velora-redirect.8
                   COMPONENT redirect)
velora_install_doc("${_redirect_dir}/changelog" "${_redirect_doc}" changelog COMPONENT redirect)

# --- One package per component -------------------------------------------------

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)  # one package per component

# The desktop program: the rules without a component, under its old name.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME "${VELORA_PACKAGE_NAME}")
set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME "DEB-DEFAULT")
# CPack puts one project-wide summary above every package's description unless
# that summary is its own default; so each package carries its own first line
# and the project-wide one is set back to the default.
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
# The desktop program's own Depends and Recommends (what dpkg-shlibdeps cannot
# see, the browser opener) would otherwise go to every package.
foreach(_field IN ITEMS DEPENDS RECOMMENDS SUGGESTS)
  if(DEFINED CPACK_DEBIAN_PACKAGE_${_field})
    set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_${_field} "${CPACK_DEBIAN_PACKAGE_${_field}}")
    unset(CPACK_DEBIAN_PACKAGE_${_field})
  endif()
endforeach()

# The service.
set(CPACK_DEBIAN_REDIRECT_PACKAGE_NAME "velora-redirect")
set(CPACK_DEBIAN_REDIRECT_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_REDIRECT_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_REDIRECT_DESCRIPTION "redirect service for Velora's auction searches
velora-redirect answers the redirect addresses that Velora opens
(/eb/eb.asp?v=1.0&encvar=...) with a redirect to the auction site's own
search page, carrying the partner parameters when they are configured. It
uses the same translation as the desktop program.

It is a small stateless HTTP service with strict request parsing, bounded
headers, timeouts, a health check and Prometheus metrics. It runs as a
hardened systemd service under a dynamic unprivileged user; several copies
scale behind an ordinary load balancer (an example nginx site is included).")
