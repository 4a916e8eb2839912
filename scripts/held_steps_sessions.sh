# Sourced by scripts/upgrade_steps.sh and scripts/zone_value.sh: one headless
# session with upgrades held at given steps, started at a given level, run a
# few at a time. Reads the caller's bin, content, plays, skill, jobs and out.

# held_session TOOL NAME HELD FROM SEED: plays PLAYS levels with --upgrade-steps
# HELD from level FROM, its report as OUT/NAME_fromFROM_seedSEED.csv.
held_session() {
    tool=$1 name=$2 held=$3 from=$4 seed=$5
    dir=$(mktemp -d)
    if [ "$from" -gt 1 ]; then
        # Levels past the tenth draw their layout; a start level gets one of layouts 1 to 9 by its seed.
        layout=$(( from <= 10 ? from - 1 : 1 + (seed + from) % 9 ))
        sqlite3 "$dir/save.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);
            CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value);
            INSERT INTO settings VALUES('Level', $layout), ('LevelPassed', $from);"
    fi
    "$bin" --headless --autoplay "$plays" --seed "$seed" --bot-skill "$skill" --content "$content" \
        --upgrade-steps "$held" --data-dir "$dir" \
        --report "$out/${name}_from${from}_seed${seed}.csv" >"$out/${name}_from${from}_seed${seed}.txt" 2>&1 ||
        echo "$tool: the session $name from level $from, seed $seed ended with an error (see $out)" >&2
    rm -rf "$dir"
}

# run_held ARGS...: held_session in the background, JOBS at a time.
held_sessions_started=0
run_held() {
    held_session "$@" &
    held_sessions_started=$((held_sessions_started + 1))
    if [ $((held_sessions_started % jobs)) -eq 0 ]; then wait; fi
}
