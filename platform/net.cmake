# Files, HTTP downloads, MD5, Unicode helpers and the bridge to the host app.
target_sources(qel_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/DesktopHost.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Files.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/HostBridge.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/HttpDownloader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Md5.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/PictureHeader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Unicode.cpp
)
target_link_libraries(qel_platform PUBLIC
    CURL::libcurl OpenSSL::Crypto ICU::uc simdjson::simdjson Threads::Threads)
