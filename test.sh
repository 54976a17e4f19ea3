#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh           the dev build (-O1 -g1)
#   ./test.sh --asan    the AddressSanitizer + UndefinedBehaviorSanitizer build
#   ./test.sh --tsan    the ThreadSanitizer build
#   ./test.sh --release the optimised build (-O2)
# Extra arguments after the preset flag go to ctest (for example -L robustness).
# QEL_TEST_AREAS="memory files" builds only those areas' test binaries and what their tests run
# (the target qel_area_tests), and runs only their tests.
set -euo pipefail
cd "$(dirname "$0")"

preset=dev
case "${1:-}" in
  --asan) preset=asan; shift ;;
  --tsan) preset=tsan; shift ;;
  --release) preset=release; shift ;;
esac

scripts/install-deps
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/qelvane-ccache}"
# Let clones in other folders and the several build folders share cached objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# QEL_NDFC=<program> compiles the tests' NDF data with another build's ndfc (see QelvaneNdf.cmake).
cmake --preset "$preset" -DQEL_TEST_AREAS="$(echo ${QEL_TEST_AREAS:-} | tr ' ,' ';;')" \
  -DQEL_NDFC="${QEL_NDFC:-}" >/dev/null
if [ -n "${QEL_TEST_AREAS:-}" ]; then
  cmake --build --preset "$preset" --target qel_area_tests
else
  cmake --build --preset "$preset"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
# Tests labelled "display" open windows: they run under a virtual X server of their own, the
# others without any display.
env -u DISPLAY -u WAYLAND_DISPLAY \
  ctest --test-dir "build/$preset" --output-on-failure -j"$(nproc)" -LE display "$@"
# The dev build runs each test binary once more as one whole process, its tests shuffled, so that
# a test leaning on what another left behind fails (ctest gives every test a process of its own).
if [ "$preset" = dev ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY scripts/run-tests-whole "build/$preset" "$(nproc)"
fi
# A build restricted to a few areas may hold no display test; ctest would call that a failure
# to find tests, so that pass is skipped then.
if ctest --test-dir "build/$preset" -N -L display | grep -q '^  Test *#'; then
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "build/$preset" --output-on-failure -L display "$@"
fi
