# The game's screens as a player reaches them in the window, each confirmed
# on the screen itself: go_main_menu, go_new_game, go_play, go_end_screen.
# Needs game.bash sourced and the game started (start_game).

go_main_menu() {
    point_at 300 190
    check_window menu "
2 2 index 6
250 70 index 6
70 70 not-index 6"
}

go_new_game() {
    go_main_menu
    click 100 72
    point_at 300 10
    check_window newgame "
179 100 index 6
100 30 index 6
25 136 not-index 6"
}

go_play() {
    go_new_game
    click 300 193
    point_at 300 190
    check_window play "
300 175 index 6
258 146 white-in 56 8
258 162 white-in 56 8"
}

# Drags over the view with the button held, through the middle of every
# cell of its top rows: each land cell passed becomes a factory, and the
# third one leaves the company without money.
go_end_screen() {
    go_play
    local cells=() row column points x y
    for row in 0 1 2 3; do
        for column in $(seq 0 15); do cells+=($((16 * column + 8)) $((16 * row + 8))); done
    done
    points=$(window_points "${cells[@]}")
    point_at 8 8
    xdotool mousedown 1
    while read -r x y; do
        xdotool mousemove --window "$window" "$x" "$y"
        sleep 0.04
    done <<<"$points"
    xdotool mouseup 1
    # Console text on colour 0: "You lost!" and the prompt, with the blank
    # cells between their words.
    check_window end "
0 0 white-in 24 8
26 2 index 0
29 5 index 0
0 16 white-in 40 8
42 18 index 0
45 21 index 0"
}

