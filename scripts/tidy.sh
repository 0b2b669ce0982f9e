#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over C++ sources of src/ and fails on any
# finding. It reads the compile commands of a configured build folder, so run it after a build.
#
#   tidy.sh [--changed] [BUILD_DIR]      BUILD_DIR: default $QUORVANE_BUILD_DIR, else build
#
# Without --changed: all of src/ (about 10 s of processor time per file, some 5 minutes on two
# idle cores). --changed: the sources that differ from main's merge base, committed or not (on
# main itself: those of the last commit), a header counting for the source beside it; what
# scripts/test.sh runs, since the whole of src/ is kept clean and stays so file by file.
set -euo pipefail
cd "$(dirname "$0")/.."

changed=0
if [ "${1:-}" = --changed ]; then
    changed=1
    shift
fi
build_dir=${1:-${QUORVANE_BUILD_DIR:-build}}
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "tidy: no $build_dir/compile_commands.json; build first (scripts/build.sh)" >&2
    exit 2
fi

if [ "$changed" = 1 ]; then
    base=$(git merge-base HEAD main 2>/dev/null || true)
    if [ -z "$base" ]; then
        echo "tidy: no main branch to compare with; checking all of src/" >&2
        changed=0
    elif [ "$base" = "$(git rev-parse HEAD)" ] && git rev-parse -q --verify HEAD~1 >/dev/null; then
        base=HEAD~1
    fi
fi
if [ "$changed" = 1 ]; then
    mapfile -t files < <(
        { git diff --name-only "$base" -- src; git ls-files --others --exclude-standard -- src; } |
            sed -n 's/\.\(cpp\|h\)$/.cpp/p' | sort -u | while read -r file; do
                [ -f "$file" ] && echo "$file"
            done)
else
    mapfile -t files < <(git ls-files -- 'src/*.cpp')
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: nothing to check"
    exit 0
fi

echo "tidy: ${#files[@]} files" >&2
# clang-tidy's own count of what it left out ("N warnings generated") is not a finding.
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 2 clang-tidy -p "$build_dir" --quiet \
        --extra-arg=-include --extra-arg="$PWD/scripts/tidy/source_location.h" \
        2> >(grep -v ' warnings\? generated\.$' >&2)
echo "tidy: no findings" >&2
