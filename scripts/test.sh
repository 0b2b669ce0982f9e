#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CI=${CI:-true}
QUORVANE_BUILD_DIR=${QUORVANE_BUILD_DIR:-build} bash scripts/build.sh -DQUORVANE_WERROR=ON
cd "${QUORVANE_BUILD_DIR:-build}"
ctest --output-on-failure -j2 "$@"
