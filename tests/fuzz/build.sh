# Sourced (from the top of the tree) by scripts/fuzz and scripts/test.d/fuzz_corpus.sh: configures
# build-fuzz/ with clang, the whole tree instrumented for libFuzzer under
# AddressSanitizer and UBSan, and builds the fuzz targets.
GD_FUZZ_TARGETS=(config cells level menu levellist soundlist wav midi archive bmp records editorlevel keyscript)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGD_SANITIZE=ON -DGD_BENCH=OFF -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz --target fuzzers
