#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, checks src/ with clang-tidy, proves the
# whole-program benchmark harness on the test build (bench/run --smoke) and runs the whole test
# suite: on the release build (the benchmarks compiled too), then on a Debug build under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/; QUORVANE_SANITIZE=OFF skips
# it). Fails when a build, clang-tidy, the harness or a test does; every step goes ahead either
# way, and the last ctest summary stays the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CI=${CI:-true}
build_dir=${QUORVANE_BUILD_DIR:-build}
QUORVANE_BUILD_DIR=$build_dir bash scripts/build.sh -DQUORVANE_WERROR=ON
status=0
bash scripts/tidy.sh --changed "$build_dir" || status=$?
python3 bench/run --smoke --no-build --build-dir "$build_dir" || status=$?
(cd "$build_dir" && ctest --output-on-failure -j2 "$@") || status=$?

if [ "${QUORVANE_SANITIZE:-ON}" != OFF ]; then
  sanitize_dir=${QUORVANE_SANITIZE_BUILD_DIR:-build-sanitize}
  CMAKE_BUILD_TYPE=Debug QUORVANE_BUILD_DIR=$sanitize_dir bash scripts/build.sh \
    -DQUORVANE_WERROR=ON -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_BENCHMARKS=OFF
  (cd "$sanitize_dir" && ctest --output-on-failure -j2 "$@") || status=$?
fi
exit "$status"
