# The demo models, "Meshes\<name>": mesh texts and effect texts ("Dynamic" first) packed as they
# stand, and those of `compiled` made into binary files by meshc against the packed Textures.wd,
# so that the game reads both forms. Sets `mesh_members` for vt_demo_archive(Meshes.wd).
set(compiled harrow_tank autocannon burst_ground burst_air)
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.aod)
set(mesh_members "")
foreach(source ${sources})
  get_filename_component(name ${source} NAME_WE)
  if(NOT name IN_LIST compiled)
    list(APPEND mesh_members FILE Meshes ${source})
    continue()
  endif()
  set(output ${data}/Meshes/${name}.msh)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/Meshes
    COMMAND $<TARGET_FILE:meshc> ${source} ${data}/WDFiles/Textures.wd Textures ${output}
    DEPENDS meshc ${source} ${data}/WDFiles/Textures.wd
    COMMENT "Compiling the demo model ${name}.msh"
    VERBATIM)
  list(APPEND mesh_members FILE Meshes ${output})
endforeach()
