# Installation and the Debian package: scripts/package.sh builds the parts (target package_parts)
# and runs CPack's DEB generator in the build folder. Layout in cmake/InstallLayout.cmake.
set(PKG_SRC ${CMAKE_SOURCE_DIR}/packaging)
set(PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
# "install" builds only what it installs (package_parts), not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog's first entry is this version: one number for the program and its package. Its
# date is the release date the manual pages and the AppStream data show.
file(STRINGS ${PKG_SRC}/changelog changelog)
list(GET changelog 0 changelog_top)
if(NOT changelog_top MATCHES "^${MIRABOX_PACKAGE} \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the first line names no version: ${changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog begins with ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: add its entry")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS changelog)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    list(FIND months ${CMAKE_MATCH_2} month)
    break()
  endif()
endforeach()
if(NOT DEFINED year OR month LESS 0)
  message(FATAL_ERROR "packaging/changelog: the first entry has no trailer line with a date")
endif()
math(EXPR month "${month} + 1")
foreach(part day month)
  string(LENGTH "${${part}}" n)
  if(n EQUAL 1)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(MIRABOX_RELEASE_DATE "${year}-${month}-${day}")

# Texts made from templates; the manual pages and the changelog are shipped gzipped.
configure_file(${PKG_SRC}/${MIRABOX_APP_ID}.metainfo.xml.in ${PKG_OUT}/${MIRABOX_APP_ID}.metainfo.xml @ONLY)
set(compressed)
foreach(lang hu en)
  foreach(page QTX_Mirabox tagjet)
    configure_file(${PKG_SRC}/man/${lang}/${page}.1.in ${PKG_OUT}/man/${lang}/${page}.1 @ONLY)
    list(APPEND compressed ${PKG_OUT}/man/${lang}/${page}.1)
  endforeach()
endforeach()
configure_file(${PKG_SRC}/changelog ${PKG_OUT}/changelog COPYONLY)
list(APPEND compressed ${PKG_OUT}/changelog)
set(gzipped)
foreach(file ${compressed})
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9nfk ${file}
    DEPENDS ${file}
    COMMENT "gzip ${file}")
  list(APPEND gzipped ${file}.gz)
endforeach()
add_custom_target(package_texts DEPENDS ${gzipped})
add_custom_target(package_parts)
add_dependencies(package_parts QTX_Mirabox tagjet registersim helpdocs appicons package_texts)

# What the package holds.
install(TARGETS QTX_Mirabox RUNTIME DESTINATION ${MIRABOX_BIN_DIR})
install(TARGETS registersim LIBRARY DESTINATION ${MIRABOX_LIB_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/Help ${CMAKE_BINARY_DIR}/Doc DESTINATION ${MIRABOX_DATA_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/html/ DESTINATION ${MIRABOX_DATA_DIR}/Html)
install(FILES ${CMAKE_SOURCE_DIR}/data/cimke.lwl ${MIRABOX_SPLASH} DESTINATION ${MIRABOX_DATA_DIR})
install(FILES ${PKG_SRC}/${MIRABOX_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PKG_OUT}/${MIRABOX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PKG_SRC}/logo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${MIRABOX_APP_ID}.svg)
install(DIRECTORY ${MIRABOX_HICOLOR}/ DESTINATION share/icons/hicolor)
install(FILES ${PKG_OUT}/man/en/QTX_Mirabox.1.gz ${PKG_OUT}/man/en/tagjet.1.gz DESTINATION share/man/man1)
install(FILES ${PKG_OUT}/man/hu/QTX_Mirabox.1.gz ${PKG_OUT}/man/hu/tagjet.1.gz DESTINATION share/man/hu/man1)
install(FILES ${PKG_SRC}/copyright ${PKG_OUT}/changelog.gz DESTINATION share/doc/${MIRABOX_PACKAGE})

# The package. Library dependencies come from the binaries (dpkg-shlibdeps); what the program loads
# at run time (Qt's SQLite driver, Qt's Hungarian texts) is named here, the optional pieces are
# recommended or suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MIRABOX_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vendrik Informatikai Kft. <tamogatas@vendrik.hu>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vendrik.hu/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, cups, xdg-utils, fonts-dejavu-core, qt6-wayland, gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client, printer-driver-cups-pdf, printer-driver-dymo")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "stock keeping for a small shop or warehouse (Hungarian)
QTX Mirabox keeps the items of a shop with their stock, the customers and
suppliers, and the stock movement documents (goods receipts, customer
returns, delivery notes, scrapping, own use). Posting a document moves the
stock and writes the stock card; a posted document can be reversed.
.
Around this core it prints documents, price lists, inventory sheets and
analyses, exports any list, prints item labels (tagjet), talks to a cash
register, keeps a cash box, sends mail and archives the database. The data
lives in an SQLite file per database or on a PostgreSQL server. The user
interface is Hungarian.")
include(CPack)
