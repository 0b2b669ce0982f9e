#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, checks src/ with clang-tidy, proves the
# whole-program benchmark harness on the test build (bench/run --smoke) and runs the whole test
# suite. Fails when the build, clang-tidy, the harness or a test does; the tests run either way,
# and ctest's summary stays the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CI=${CI:-true}
build_dir=${QUORVANE_BUILD_DIR:-build}
QUORVANE_BUILD_DIR=$build_dir bash scripts/build.sh -DQUORVANE_WERROR=ON
tidy_status=0
bash scripts/tidy.sh --changed "$build_dir" || tidy_status=$?
bench_status=0
python3 bench/run --smoke --no-build --build-dir "$build_dir" || bench_status=$?
cd "$build_dir"
ctest --output-on-failure -j2 "$@"
[ "$tidy_status" = 0 ] || exit "$tidy_status"
exit "$bench_status"
