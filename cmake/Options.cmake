# Every switch of the build in one place.
option(TAVO_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(TAVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TAVO_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
option(TAVO_BUILD_TESTS "Build the test suite" ON)
option(TAVO_BUILD_BENCH "Build the benchmarks" ON)
option(TAVO_BUILD_SERVER "Build the server (needs Qt 6)" ON)
option(TAVO_NATIVE "Tune for the build machine's processor" OFF)
