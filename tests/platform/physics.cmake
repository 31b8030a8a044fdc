qel_add_test(qel_tests_platform_physics
    SOURCES
        BuoyancyEffector2DTest.cpp
        FixedJoint2DTest.cpp
        PhysicsWorldTest.cpp
        Rigidbody2DTest.cpp
    LIBS qel_platform
)
