#!/usr/bin/env bash
# Without a display the window programs say so in one line on stderr and end
# with status 1, instead of running in a window nobody can see.
# Usage: no_display.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"

"$python" - "$work/picture.bmp" <<'EOF'
import sys
from PIL import Image
Image.new('P', (8, 8)).save(sys.argv[1])
EOF

# expect_no_window NAME DIRECTORY ENVIRONMENT... -- PROGRAM ARGS...
expect_no_window() {
    local name=$1 directory=$2
    shift 2
    local environment=()
    while [ "$1" != "--" ]; do environment+=("$1"); shift; done
    shift
    local status=0
    (cd "$directory" && timeout 30 env "${environment[@]}" "$@") >"$work/out" 2>"$work/err" </dev/null ||
        status=$?
    [ "$status" = 1 ] || fail "$name (${environment[*]}): status $status, expected 1; stderr: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$name (${environment[*]}): stderr is not one line: $(cat "$work/err")"
    grep -Eq "^$name: cannot open a window: .+\$" "$work/err" ||
        fail "$name (${environment[*]}): $(cat "$work/err")"
}

for program in "$build/tools/nurvview" "$build/VELMORAN/velmoran"; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    # The game reads its data from the current directory; the viewer takes a picture.
    directory=$source
    args=()
    [ "$name" = nurvview ] && args=("$work/picture.bmp")
    # (env takes its -u options before any NAME=VALUE.)
    for environment in "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER" \
                       "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER" \
                       "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11" \
                       "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:7777"; do
        # shellcheck disable=SC2086
        expect_no_window "$name" "$directory" $environment -- "$program" "${args[@]}"
    done
done

[ -x "$build/tools/nurvview" ] || fail "no program at $build/tools/nurvview"
echo "no display e2e: passed"
