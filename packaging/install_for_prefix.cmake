# Run by `cmake --install`: makes the desktop entry, the manual pages and the changelog for the
# prefix being installed to and installs them, the pages and the changelog compressed as Debian
# keeps them. The variables come from packaging/CMakeLists.txt.
# A folder of its own for each destination, so that installs to two prefixes at once (the
# install check beside a package build) do not take each other's files.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(out ${TOERMA_PACKAGING_BINARY_DIR}/for_prefix/${destination})
file(MAKE_DIRECTORY ${out})

set(TOERMA_SAMPLE_DIR ${CMAKE_INSTALL_PREFIX}/${TOERMA_DATADIR}/toerma)
set(TOERMA_DOC_DIR ${CMAKE_INSTALL_PREFIX}/${TOERMA_DOCDIR})
set(TOERMA_MAN_DATE ${TOERMA_RELEASE_DATE})

configure_file(${TOERMA_PACKAGING_SOURCE_DIR}/toerma.desktop.in ${out}/toerma.desktop @ONLY)
file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/${TOERMA_DATADIR}/applications TYPE FILE
     FILES ${out}/toerma.desktop)

function(install_compressed source destination)
  get_filename_component(name ${source} NAME)
  execute_process(COMMAND gzip -9 -n -f ${out}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${out}/${name}")
  endif()
  file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/${destination} TYPE FILE
       FILES ${out}/${name}.gz)
endfunction()

foreach(page toerma.6 toerma-capture.1 toerma-pack.1 toerma-run.1)
  configure_file(${TOERMA_PACKAGING_SOURCE_DIR}/man/${page}.in ${out}/${page} @ONLY)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install_compressed(${out}/${page} ${TOERMA_MANDIR}/man${section})
endforeach()
# The language's page names no installed place: the build's own is installed.
configure_file(${TOERMA_BUILD_MAN_DIR}/toerma-programs.5 ${out}/toerma-programs.5 COPYONLY)
install_compressed(${out}/toerma-programs.5 ${TOERMA_MANDIR}/man5)
configure_file(${TOERMA_PACKAGING_SOURCE_DIR}/changelog ${out}/changelog @ONLY)
install_compressed(${out}/changelog ${TOERMA_DOCDIR})
file(REMOVE_RECURSE ${out})
