qel_add_test(qel_tests_platform_core
    SOURCES
        SceneTest.cpp
    LIBS qel_platform
)
