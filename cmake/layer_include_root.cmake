# layer_include_root(TARGET SCOPE FOLDER): lets TARGET (and, with PUBLIC, its users) include the
# headers of FOLDER as "FOLDER/name.h" without putting the whole source tree on the include path.
# The root is a folder in the build tree that holds one link, FOLDER, to the source folder, so a
# target that names the layers it links sees those layers' headers and no others.
function(layer_include_root target scope folder)
    set(root "${PROJECT_BINARY_DIR}/include-roots/${target}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    target_include_directories(${target} ${scope} "$<BUILD_INTERFACE:${root}>")
endfunction()
