# Installation of the command-line programs and their documents, and the
# Debian package: `cpack -G DEB` in a build folder makes
# merovin_<version>_<arch>.deb. The desktop application installs itself with
# its desktop entry, file types and icons (src/ui).
include(GNUInstallDirs)

install(TARGETS merovin-cli merovin-mkdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX)
  # Man pages and the changelog go in compressed, as Debian packages ship them.
  find_program(MEROVIN_GZIP gzip REQUIRED)
  set(MEROVIN_RES ${PROJECT_SOURCE_DIR}/res)
  set(MEROVIN_PAGES merovin-cli merovin-mkdb)
  if(MEROVIN_GUI)
    list(APPEND MEROVIN_PAGES merovin)
  endif()
  set(MEROVIN_COMPRESSED)
  foreach(page ${MEROVIN_PAGES})
    list(APPEND MEROVIN_COMPRESSED ${MEROVIN_RES}/man/${page}.1:man/${page}.1.gz)
  endforeach()
  list(APPEND MEROVIN_COMPRESSED ${MEROVIN_RES}/debian/changelog:doc/changelog.gz)
  foreach(pair ${MEROVIN_COMPRESSED})
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 target)
    set(target ${CMAKE_CURRENT_BINARY_DIR}/${target})
    add_custom_command(OUTPUT ${target}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man ${CMAKE_CURRENT_BINARY_DIR}/doc
      COMMAND ${MEROVIN_GZIP} -9 -n -c ${source} > ${target}
      DEPENDS ${source} VERBATIM)
    list(APPEND MEROVIN_COMPRESSED_FILES ${target})
  endforeach()
  add_custom_target(merovin_documents ALL DEPENDS ${MEROVIN_COMPRESSED_FILES})

  foreach(page ${MEROVIN_PAGES})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES ${MEROVIN_RES}/completion/merovin-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${MEROVIN_RES}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/merovin)
endif()

set(CPACK_PACKAGE_NAME merovin)
set(CPACK_PACKAGE_VENDOR "Merovin developers")
set(CPACK_PACKAGE_CONTACT "Merovin developers <merovin@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspector for the files of a video recorder's database")
set(CPACK_PACKAGE_DESCRIPTION
  "Merovin looks inside the on-disk files of a video recorder's database: the
schema file, the last-write-block file and per block an index, a data and a
timeline file. It shows each file's fixed header and its records as two
tables, verifies the schema checksum, finds damaged data chunks and moves
between related files. It only reads; it never writes to a database.

The package holds the desktop application merovin, the command-line
merovin-cli and merovin-mkdb, which writes demo databases, and the
module merovin for the system's python3.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries come into Depends through dpkg-shlibdeps; the disk
# image libraries and FFmpeg's (for the export's containers), opened by name
# on first use rather than linked, are added by the packages that hold
# their sonames here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(MEROVIN_EXTRA_DEPENDS)
set(MEROVIN_OPENED_FILES)
set(MEROVIN_OPENED_SONAMES)
if(MEROVIN_IMAGES)
  list(APPEND MEROVIN_OPENED_FILES ${MEROVIN_TSK_FILE} ${MEROVIN_LIBEWF_FILE})
  list(APPEND MEROVIN_OPENED_SONAMES ${MEROVIN_TSK_SONAME} ${MEROVIN_LIBEWF_SONAME})
endif()
if(MEROVIN_CONTAINERS)
  list(APPEND MEROVIN_OPENED_FILES ${MEROVIN_AV_FILES})
  list(APPEND MEROVIN_OPENED_SONAMES ${MEROVIN_AV_SONAMES})
endif()
foreach(file soname IN ZIP_LISTS MEROVIN_OPENED_FILES MEROVIN_OPENED_SONAMES)
  get_filename_component(folder ${file} DIRECTORY)
  execute_process(COMMAND dpkg-query -S ${folder}/${soname} OUTPUT_VARIABLE owner ERROR_QUIET)
  if(owner MATCHES "^([^:,]+)")
    list(APPEND MEROVIN_EXTRA_DEPENDS ${CMAKE_MATCH_1})
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(MEROVIN_PYTHON)
  # The module is built for one python3 version: the python3 package of
  # that version, as dh_python3 writes it.
  math(EXPR MEROVIN_PYTHON_NEXT "${Python3_VERSION_MINOR} + 1")
  list(APPEND MEROVIN_EXTRA_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~)" "python3 (<< ${Python3_VERSION_MAJOR}.${MEROVIN_PYTHON_NEXT})")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${MEROVIN_RES}/debian/prerm)
endif()
list(JOIN MEROVIN_EXTRA_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
