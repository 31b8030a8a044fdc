# 2D physics on Box2D: rigid bodies, box-collider fixtures, fixed joints and buoyancy.
target_sources(qel_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/BuoyancyEffector2D.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/FixedJoint2D.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsWorld.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Rigidbody2D.cpp
)
target_link_libraries(qel_platform PUBLIC box2d::box2d)
