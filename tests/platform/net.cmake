qel_add_test(qel_tests_platform_net
    SOURCES
        HttpDownloaderTest.cpp
        Md5Test.cpp
        PictureHeaderTest.cpp
        UnicodeTest.cpp
    LIBS qel_platform PkgConfig::HTTPLIB
)
target_include_directories(qel_tests_platform_net PRIVATE ${PROJECT_SOURCE_DIR}/tests)
