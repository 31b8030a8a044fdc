qel_add_test(qel_tests_platform_media
    SOURCES
        AudioTest.cpp
        AudioWaveTest.cpp
        ParticleEffectTest.cpp
        RendererTest.cpp
        WidgetsTest.cpp
    LIBS qel_platform PkgConfig::SNDFILE
)
