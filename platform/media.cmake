# Rendering, widgets, audio, particles and built-in resources.
target_sources(qel_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/AudioClip.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AudioDevice.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AudioMixer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AudioSource.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Button.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ParticleEffect.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Picture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Renderer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Resources.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Sprite.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TextCache.cpp
)
target_compile_definitions(qel_platform PRIVATE QEL_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
target_link_libraries(qel_platform PUBLIC
    SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf OpenAL::OpenAL PkgConfig::SNDFILE)
