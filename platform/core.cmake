# The engine core: scene objects and components, the frame loop, routines, delayed calls,
# tweens, pointer input, random numbers, the debug log and the headless driver.
target_sources(qel_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/Affine3.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BoxCollider2D.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Canvas.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Clock.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Component.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DelayedCallQueue.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Easing.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Engine.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/HeadlessDriver.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Input.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Log.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/LogCapture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/MainCamera.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Random.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Routine.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RoutineScheduler.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Scene.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/SceneObject.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Sequence.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Tween.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TweenManager.cpp
)
