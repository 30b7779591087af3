#!/usr/bin/env bash
# Checks that the C++ files changed since the tree was last formatted as a whole are formatted with
# the repository's .clang-format (clang-format 14). Prints each file that is not and fails; fix with
# `clang-format -i FILE`. Outside a git checkout (or when the formatting commit is not in the
# history, as in a shallow clone) every tracked-looking C++ file is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

# The commit that formatted the whole tree; files changed since are checked.
formatted_at=ab2c6c5

pattern='^(src|tests|bench|fuzz|tools)/.*\.(cpp|h)$'
if git rev-parse --verify -q "${formatted_at}^{commit}" >/dev/null 2>&1; then
    mapfile -t files < <({ git diff --name-only --diff-filter=d "$formatted_at" -- ;
                          git ls-files --others --exclude-standard; } | grep -E "$pattern" | sort -u)
else
    mapfile -t files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | sort)
fi

# One clang-format per file, as many at a time as there are cores (on 2 cores of a busy machine the
# files one after another took minutes).
existing=()
for f in "${files[@]}"; do
    [ -f "$f" ] && existing+=("$f")
done
unformatted=()
if [ ${#existing[@]} -ne 0 ]; then
    mapfile -t unformatted < <(printf '%s\0' "${existing[@]}" |
        xargs -0 -n 8 -P "$(nproc)" sh -c \
            'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
        sort)
fi
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "Not formatted with .clang-format (run clang-format -i on them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "format check: ${#files[@]} changed C++ files formatted"
