qel_add_test(qel_tests_platform_core
    SOURCES
        EasingTest.cpp
        EngineTest.cpp
        HeadlessDriverTest.cpp
        InputTest.cpp
        LogCaptureTest.cpp
        RandomTest.cpp
        RoutineTest.cpp
        SceneObjectTest.cpp
        SceneTest.cpp
        TweenTest.cpp
    LIBS qel_platform
)
