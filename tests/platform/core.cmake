qel_add_test(qel_tests_platform_core
    SOURCES
        DelayedCallQueueTest.cpp
        EasingTest.cpp
        EngineTest.cpp
        HeadlessDriverTest.cpp
        InputTest.cpp
        LogCaptureTest.cpp
        MainCameraTest.cpp
        RandomTest.cpp
        RoutineTest.cpp
        SceneObjectTest.cpp
        SceneTest.cpp
        TweenTest.cpp
    LIBS qel_platform
)
