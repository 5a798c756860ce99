# The installed layout: the programs in <prefix>/bin, the shipped files (help, documentation,
# sample templates and label, splash picture) in <prefix>/share/qtx-mirabox and the register
# libraries in <prefix>/lib/qtx-mirabox/penztargep. The program finds the last two relative to its
# own folder, so an unpacked package runs from wherever it lies. (A library one level below
# <prefix>/lib would make CPack add ldconfig calls, and with them maintainer scripts, that a
# private folder does not need.)
set(MIRABOX_PACKAGE qtx-mirabox)
set(MIRABOX_APP_ID hu.vendrik.mirabox)
set(MIRABOX_BIN_DIR bin)
set(MIRABOX_DATA_DIR share/${MIRABOX_PACKAGE})
set(MIRABOX_LIB_DIR lib/${MIRABOX_PACKAGE}/penztargep)
file(RELATIVE_PATH MIRABOX_DATA_FROM_BIN /p/${MIRABOX_BIN_DIR} /p/${MIRABOX_DATA_DIR})
file(RELATIVE_PATH MIRABOX_LIB_FROM_BIN /p/${MIRABOX_BIN_DIR} /p/${MIRABOX_LIB_DIR})

set(MIRABOX_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildInfo.h.in ${MIRABOX_GENERATED_INCLUDE}/base/BuildInfo.h @ONLY)
