# Settings of the WebAssembly build (Emscripten): the same core, the browser host for the page,
# and the headless tools and the tests for Node.js. Nothing here is fetched: Emscripten's own
# library ports download their sources, so none is used.
set(TOERMA_WINDOW OFF CACHE BOOL "" FORCE)
set(TOERMA_BENCH OFF CACHE BOOL "" FORCE)

# The core reports failures by exceptions, which Emscripten leaves out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Bulk memory, which every current browser and Node.js run: a memset or memcpy is one
# instruction (memory.fill, memory.copy) instead of a loop of the C library.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# WebAssembly's 128-bit vectors, which they all run too: the pixel runs' groups of 16
# (graphics/pixel_runs.h) are compiled from their SSE2 form, which Emscripten's headers give
# over those vectors. Off, the module takes the plain loops of a native build without SSE2.
option(TOERMA_WEB_SIMD "Build the WebAssembly module with 128-bit vectors" ON)
if(TOERMA_WEB_SIMD)
  add_compile_options(-msimd128 -msse2)
  add_link_options(-msimd128)
endif()

# CLI11 is header-only; the toolchain looks for packages only inside its own system root, so
# its headers are reached from a folder that holds them alone.
if(NOT TARGET CLI11::CLI11)
  set(TOERMA_CLI11_INCLUDE ${PROJECT_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${TOERMA_CLI11_INCLUDE})
  file(CREATE_LINK /usr/include/CLI ${TOERMA_CLI11_INCLUDE}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${TOERMA_CLI11_INCLUDE})
  set(CLI11_FOUND TRUE)
endif()

# A command-line program for Node.js: this machine's files as its own, its exit status as the
# process's.
function(toerma_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
endfunction()

# How the build runs its Node.js programs (the packing of the samples, the tests). Node.js 20
# would load the .wasm by fetch, which does not read files.
find_program(TOERMA_NODE NAMES node nodejs REQUIRED)
set(TOERMA_NODE_COMMAND ${TOERMA_NODE} --no-experimental-fetch)
