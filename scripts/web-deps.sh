# The web build's libraries, built static with Debian's emscripten from Debian's own source packages.
# Sourced by scripts/web; the cache key includes this file, so a change here builds them again.
# Every library is built with -pthread: the game's threads need shared memory, and wasm-ld refuses
# to link objects built without atomics into a threaded program.

# Source package, the version to take (empty: the candidate), and the builder below.
web_dep_packages=(
    "zlib 1:1.2.13.dfsg-1" # the security pool lacks its files: the main archive's version
    "libpng1.6 "
    "freetype "
    "harfbuzz "
    "libsdl2 "
    "libsdl2-ttf "
    "libsdl2-image "
    "box2d "
    "simdjson "
    "glm "
    "icu "
    "libogg "
    "libvorbis "
)

web_dep_flags="-pthread -O2"

web_emcmake() { # SOURCE_DIR BUILD_DIR cmake-args...
    local src=$1 bld=$2
    shift 2
    emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="$web_dep_flags" -DCMAKE_CXX_FLAGS="$web_dep_flags" \
        -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" \
        -DCMAKE_PREFIX_PATH="$WEB_PREFIX" "$@" &&
        cmake --build "$bld" -j "$WEB_JOBS" && cmake --install "$bld"
}

build_zlib() {
    (cd "$1" && CFLAGS="$web_dep_flags" emconfigure ./configure --static --prefix="$WEB_PREFIX" &&
        emmake make -j "$WEB_JOBS" libz.a && emmake make install-libLTLIBRARIES install-static install-pc 2>/dev/null ||
        { cp libz.a "$WEB_PREFIX/lib/" && cp zlib.h zconf.h "$WEB_PREFIX/include/"; }) &&
        rm -f "$WEB_PREFIX"/lib/libz.so*
}
build_libpng1.6() {
    web_emcmake "$1" "$1/b" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$WEB_PREFIX" \
        -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include"
}
build_freetype() {
    # With libpng: the colour emoji font's glyphs are PNG bitmaps.
    web_emcmake "$1" "$1/b" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_REQUIRE_PNG=ON -DPNG_LIBRARY="$WEB_PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$WEB_PREFIX/include" \
        -DFT_DISABLE_ZLIB=OFF -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include"
}
build_harfbuzz() {
    web_emcmake "$1" "$1/b" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF -DHB_HAVE_GLIB=OFF \
        -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
}
build_libsdl2() {
    web_emcmake "$1" "$1/b" -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_PTHREADS=ON
}
build_libsdl2-ttf() {
    web_emcmake "$1" "$1/b" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
        -DSDL2_DIR="$WEB_PREFIX/lib/cmake/SDL2"
}
build_libsdl2-image() {
    web_emcmake "$1" "$1/b" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2_DIR="$WEB_PREFIX/lib/cmake/SDL2"
}
build_box2d() {
    web_emcmake "$1" "$1/b" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF
}
build_simdjson() {
    # Its single header and source, compiled as they are.
    local s=$1/singleheader
    em++ $web_dep_flags -std=c++17 -c "$s/simdjson.cpp" -o "$1/simdjson.o" &&
        emar rcs "$WEB_PREFIX/lib/libsimdjson.a" "$1/simdjson.o" &&
        cp "$s/simdjson.h" "$WEB_PREFIX/include/"
}
build_glm() {
    # Header-only.
    cp -r "$1/glm" "$WEB_PREFIX/include/"
}
# Autotools (CMake's type-size checks cannot read a threaded WebAssembly build's sizes); the host
# triplet only tells configure that it cross-compiles: its old config.sub knows no wasm32.
build_libogg() {
    (cd "$1" && CFLAGS="$web_dep_flags" emconfigure ./configure --host=i686-pc-linux-gnu --disable-shared --enable-static \
        --prefix="$WEB_PREFIX" && emmake make -j "$WEB_JOBS" && emmake make install)
}
build_libvorbis() {
    (cd "$1" && CFLAGS="$web_dep_flags" OGG_CFLAGS="-I$WEB_PREFIX/include" OGG_LIBS="-L$WEB_PREFIX/lib -logg" \
        emconfigure ./configure --host=x86_64-pc-linux-gnu --disable-shared --enable-static --disable-oggtest \
        --disable-docs --disable-examples --prefix="$WEB_PREFIX" &&
        emmake make -j "$WEB_JOBS" -C lib && emmake make -C lib install-libLTLIBRARIES &&
        mkdir -p "$WEB_PREFIX/include/vorbis" && cp include/vorbis/*.h "$WEB_PREFIX/include/vorbis/")
}
build_icu() {
    # ICU builds its tools on the host first; the cross build then only compiles the libraries. Its
    # data packaging step emits x86 assembly, so the data is the source's archive, trimmed by the
    # page's build to what the game uses and handed to ICU at start with udata_setCommonData.
    local src=$1/source host=$1/host cross=$1/cross
    mkdir -p "$host" "$cross" &&
        (cd "$host" && "$src/configure" --disable-tests --disable-samples --disable-extras >/dev/null &&
            make -j "$WEB_JOBS" >/dev/null) &&
        (cd "$cross" && CFLAGS="$web_dep_flags" CXXFLAGS="$web_dep_flags" emconfigure "$src/configure" \
            --host=wasm32-unknown-linux --with-cross-build="$host" --enable-static --disable-shared \
            --disable-tests --disable-samples --disable-tools --disable-extras --with-data-packaging=archive \
            --prefix="$WEB_PREFIX" >/dev/null && mkdir -p lib bin &&
            emmake make -j "$WEB_JOBS" -C common >/dev/null && emmake make -j "$WEB_JOBS" -C i18n >/dev/null &&
            emmake make -j "$WEB_JOBS" -C stubdata >/dev/null) &&
        mkdir -p "$WEB_PREFIX/include/unicode" &&
        cp "$src"/common/unicode/*.h "$src"/i18n/unicode/*.h "$WEB_PREFIX/include/unicode/" &&
        cp "$cross"/lib/libicuuc.a "$cross"/lib/libicui18n.a "$cross"/stubdata/libicudata.a "$WEB_PREFIX/lib/" &&
        web_icu_data "$host" "$WEB_PREFIX/share/icu"
}
web_icu_data() { # HOST_BUILD OUT_DIR: the whole data archive; the page's build trims it (cmake/web/)
    local host=$1 out=$2 dat
    # The archive the source ships, or the one the host build made from the data's sources.
    dat=$(find "$host/../source/data/in" "$host/data/out" -name 'icudt*l.dat' 2>/dev/null | head -n 1)
    [ -n "$dat" ] || { echo "web: the ICU source has no data archive" >&2; return 1; }
    mkdir -p "$out"
    cp "$dat" "$out/icudt-full.dat"
}
