# The build's data folder, ${DRAGRACE_DATA_DIR}: the assets, the fonts and (from other generators,
# which hang themselves on dragrace_data) the generated models and sounds. Apps and tests read it;
# `make install` ships it as share/dragrace.

# The fonts come from the DejaVu packages (fonts-dejavu-core and fonts-dejavu-extra, in make deps).
set(DRAGRACE_FONT_DIRS /usr/share/fonts/truetype/dejavu /usr/local/share/fonts/truetype/dejavu
  CACHE STRING "Folders searched for the DejaVu font files")
set(dragrace_fonts "")
foreach(font IN ITEMS DejaVuSans DejaVuSansCondensed)
  find_file(DRAGRACE_FONT_${font} ${font}.ttf PATHS ${DRAGRACE_FONT_DIRS} NO_DEFAULT_PATH)
  if(NOT DRAGRACE_FONT_${font})
    message(FATAL_ERROR "${font}.ttf not found in ${DRAGRACE_FONT_DIRS}: run `make deps` "
      "(DejaVuSans.ttf is in fonts-dejavu-core, DejaVuSansCondensed.ttf in fonts-dejavu-extra)")
  endif()
  list(APPEND dragrace_fonts "${DRAGRACE_FONT_${font}}")
endforeach()

file(GLOB_RECURSE dragrace_assets CONFIGURE_DEPENDS LIST_DIRECTORIES false "${CMAKE_SOURCE_DIR}/assets/*")
# Rewritten only when an asset is added or removed, so a removal also re-runs the copy.
list(JOIN dragrace_assets "\n" dragrace_asset_list)
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/CMakeFiles/dragrace_assets.list" CONTENT "${dragrace_asset_list}\n")
set(dragrace_data_stamp "${CMAKE_BINARY_DIR}/CMakeFiles/dragrace_data.stamp")
add_custom_command(OUTPUT "${dragrace_data_stamp}"
  COMMAND "${CMAKE_COMMAND}" -DSOURCE=${CMAKE_SOURCE_DIR}/assets -DDESTINATION=${DRAGRACE_DATA_DIR}
          "-DFONTS=${dragrace_fonts}" -DMANIFEST=${CMAKE_BINARY_DIR}/CMakeFiles/dragrace_data.copied -P "${CMAKE_SOURCE_DIR}/cmake/CopyData.cmake"
  COMMAND "${CMAKE_COMMAND}" -E touch "${dragrace_data_stamp}"
  DEPENDS ${dragrace_assets} ${dragrace_fonts} "${CMAKE_BINARY_DIR}/CMakeFiles/dragrace_assets.list" "${CMAKE_SOURCE_DIR}/cmake/CopyData.cmake"
  COMMENT "Assembling the data folder ${DRAGRACE_DATA_DIR}"
  VERBATIM)
add_custom_target(dragrace_data ALL DEPENDS "${dragrace_data_stamp}")

install(DIRECTORY "${DRAGRACE_DATA_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/dragrace")
