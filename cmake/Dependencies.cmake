# Every third-party library the project links, found once for all folders.
# scripts/bootstrap installs the Debian packages behind them; the web build has its own.
if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
    return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(simdjson 3 CONFIG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(ZLIB REQUIRED) # screenshots, written faster than SDL_image writes them
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(OpenAL REQUIRED)
find_package(glm CONFIG REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# PNG pictures' image data is inflated with libdeflate (whole buffers, several times zlib's speed).
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)

# Only the desktop programs and the tests: the command lines, the board packages that the content
# tool reads (through pkg-config: libzip's CMake file wants its command-line tools installed as well),
# and the picture server of the tests and benchmarks.
if(QEL_DESKTOP)
    find_package(CLI11 CONFIG REQUIRED)
    pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()

# The host bridge's JNI side is compiled and tested on the desktop against a JDK: jni.h for the
# platform, libjvm and javac for the test that starts a JVM in-process (the NDK brings jni.h on
# Android). Without JAVA_HOME, the JDK is the one whose javac is on PATH (Debian's alternatives point
# into /usr/lib/jvm/java-17-openjdk-amd64), so that the headers, the VM and the compiler agree.
if(NOT ANDROID)
    find_package(Java 17 REQUIRED COMPONENTS Development)
    if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
        file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _qel_javac)
        get_filename_component(_qel_jdk_bin "${_qel_javac}" DIRECTORY)
        get_filename_component(JAVA_HOME "${_qel_jdk_bin}" DIRECTORY)
    endif()
    find_package(JNI REQUIRED COMPONENTS JVM)
endif()
