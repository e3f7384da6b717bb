# Every library comes from Debian packages; scripts/deps.sh installs them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(Bullet REQUIRED MODULE)
add_library(kex_bullet INTERFACE)
target_include_directories(kex_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(kex_bullet INTERFACE ${BULLET_LIBRARIES})

find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CURL REQUIRED)
find_package(TinyGLTF REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ships neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(kex_recast INTERFACE)
target_include_directories(kex_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
foreach(lib DetourCrowd DetourTileCache Detour Recast)
    find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
    target_link_libraries(kex_recast INTERFACE ${RECAST_${lib}_LIBRARY})
endforeach()

# The window host: SDL2 for the window, input and sound, OpenGL through libepoxy, Dear ImGui.
find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

if(KEX_BUILD_TESTS)
    find_package(GTest REQUIRED)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    # Tests read the SVG the flight tools write as XML.
    find_package(EXPAT REQUIRED)
endif()
if(KEX_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
