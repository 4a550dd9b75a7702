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

# The floors of the tree, lowest first; the layers of one floor are separated by "|". A layer
# links, and so includes, only layers of floors below its own: base is the include root that
# every layer may use, and no floor sees the headers of one above it.
set(WAVSPEC_LAYER_FLOORS "base" "quorel|report|gui_memory" "analysis|pane|render|measurement" "console|window|plot|measure" "view")

# The floor of a layer target, or -1 for a target that is no layer (programs, tests, benchmarks).
function(layer_floor target result)
    set(floor -1)
    set(index 0)
    foreach(layers IN LISTS WAVSPEC_LAYER_FLOORS)
        string(REPLACE "|" ";" layers "${layers}")
        if(target IN_LIST layers)
            set(floor ${index})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${result} ${floor} PARENT_SCOPE)
endfunction()

# Stops the configuration when a layer links a layer of its own floor or of one above it.
function(check_layer_floors)
    foreach(layers IN LISTS WAVSPEC_LAYER_FLOORS)
        string(REPLACE "|" ";" layers "${layers}")
        foreach(layer IN LISTS layers)
            if(NOT TARGET ${layer})
                continue()
            endif()
            layer_floor(${layer} floor)
            get_target_property(linked ${layer} LINK_LIBRARIES)
            get_target_property(passed ${layer} INTERFACE_LINK_LIBRARIES)
            foreach(other IN LISTS linked passed)
                layer_floor("${other}" otherFloor)
                if(NOT other STREQUAL layer AND otherFloor GREATER_EQUAL floor)
                    string(REPLACE ";" " < " order "${WAVSPEC_LAYER_FLOORS}")
                    message(FATAL_ERROR "layer ${layer} links ${other}, which is not on a floor "
                                        "below its own (${order})")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL check_layer_floors)
