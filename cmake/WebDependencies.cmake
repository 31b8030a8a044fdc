# The web build's libraries: Debian's source packages built static with emscripten into
# QEL_WEB_PREFIX by scripts/web. OpenAL is emscripten's own (Web Audio); there is no curl,
# OpenSSL, libsndfile or JNI in the page (see the web/ sources chosen in each folder).
if(NOT QEL_WEB_PREFIX)
    message(FATAL_ERROR "the web build needs QEL_WEB_PREFIX (the libraries scripts/web builds; the web "
                        "preset reads it from the environment variable QEL_WEB_PREFIX)")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${QEL_WEB_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${QEL_WEB_PREFIX})

# libc++ 13 lacks <coroutine> and std::to_chars for doubles: small stand-ins, for every file.
# Coroutines' symmetric transfer needs WebAssembly tail calls; clang 14 would also turn ordinary
# calls into tail calls, and then passes the callee pointers into the caller's freed frame (a
# shared_ptr argument arrived empty): only the calls that must be tail calls are.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_compile_options(-pthread -fexceptions -mtail-call -fno-optimize-sibling-calls
                    -include ${PROJECT_SOURCE_DIR}/cmake/web/include/qel_web_shim.h
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

add_library(Threads::Threads INTERFACE IMPORTED)

function(qel_web_static name lib)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${QEL_WEB_PREFIX}/lib/${lib}
                                             INTERFACE_INCLUDE_DIRECTORIES ${QEL_WEB_PREFIX}/include)
endfunction()

qel_web_static(simdjson::simdjson libsimdjson.a)
qel_web_static(ICU::uc libicuuc.a)
qel_web_static(ICU::data libicudata.a) # ICU's stub: the page hands it the real data at start
set_target_properties(ICU::uc PROPERTIES INTERFACE_LINK_LIBRARIES ICU::data)
qel_web_static(ICU::i18n libicui18n.a)
set_target_properties(ICU::i18n PROPERTIES INTERFACE_LINK_LIBRARIES ICU::uc)
qel_web_static(QEL::ogg libogg.a)
qel_web_static(QEL::vorbis libvorbis.a)
qel_web_static(QEL::vorbisfile libvorbisfile.a)
set_target_properties(QEL::vorbis PROPERTIES INTERFACE_LINK_LIBRARIES QEL::ogg)
set_target_properties(QEL::vorbisfile PROPERTIES INTERFACE_LINK_LIBRARIES QEL::vorbis)
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${QEL_WEB_PREFIX}/include)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES -lopenal)

find_package(ZLIB REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# SDL2_image decodes with its built-in stb here, yet its config still looks for libjpeg and libpng.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
# FreeType reads the colour emoji font's PNG glyphs with libpng (on zlib).
qel_web_static(QEL::png libpng16.a)
set_target_properties(QEL::png PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# Static installs name their targets -static only.
foreach(lib SDL2 SDL2_image SDL2_ttf)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
        add_library(${lib}::${lib} INTERFACE IMPORTED)
        set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
    endif()
endforeach()
