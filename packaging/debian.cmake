# `make package`: a Debian package of what the install rules install, under
# /usr, built by CPack. Its dependencies are read from the program's own
# shared libraries by dpkg-shlibdeps, so they follow whatever it links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${HMEROLOGIO_CONTACT})
# MIT (Expat); the package carries it as doc/copyright, in Debian's format.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "hmerologio developers <${HMEROLOGIO_CONTACT}>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The terminfo descriptions of the newer terminals (alacritty, kitty), which
# ncurses-base lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term, kitty-terminfo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "hmerologio shows any month from January 0001 to December 2599 as a weekday"
  "grid in the Julian calendar and, from October 1582 on, also in the Gregorian"
  "calendar, with the number of days by which the Gregorian date runs ahead of"
  "the Julian one. It marks the reform month October 1582, when Thursday"
  "4 October was followed by Friday 15 October, and recalls the Greek calendar"
  "changes of 1923 (the state) and 1924 (the Church)."
  ""
  "Its texts are Greek written in Latin letters. It needs a terminal of at least"
  "80 columns by 25 rows.")
include(CPack)
