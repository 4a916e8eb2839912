#!/usr/bin/env bash
# Renders the game's key moments off screen into docs/gallery/: phone-sized
# pictures, a contact sheet of them and a short animation of a level's first
# seconds. Every moment comes from a recorded session: the bot plays headless
# with --record, and --screenshot replays that input with the same seed, so
# a picture shows what the bot's run showed.
#
#   scripts/gallery.sh [OUT]      # default docs/gallery; about five minutes
#
# The bot plays on a 1080 x 1920 screen and its record says so; the replays
# are pictured at 540 x 960, where every position halves exactly.
#
# Each picture is asked for as a moment of its session and a few frames after
# it (the game writes its moments with --moments), not as a frame number: a
# change to the play moves the frames, and the pictures follow. The moments
# come from a replay pictured small before the one pictured for keeps: only a
# pictured run holds the picture still for a hit stop, so only a pictured run
# counts its frames as the shots do.
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-docs/gallery}"
scripts/setup.sh tools
scripts/setup.sh release
cmake --build build/release --target copters >/dev/null
game=build/release/app/copters

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.gif

# A data folder with a save: settings and save rows as key=value (integers,
# or text in single quotes).
save_folder() {
  local dir="$work/$1"; shift
  mkdir -p "$dir"
  local sql="CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value);
             CREATE TABLE IF NOT EXISTS save(key TEXT PRIMARY KEY NOT NULL, value);"
  local row table key value
  for row in "$@"; do
    table="${row%%:*}"; row="${row#*:}"
    key="${row%%=*}"; value="${row#*=}"
    sql+="INSERT INTO $table(key, value) VALUES('$key', $value);"
  done
  sqlite3 "$dir/save.db" "$sql"
  echo "$dir"
}

# record NAME SEED LEVELS SKILL [DATA]: the bot's session as an input script.
record() {
  local name=$1 seed=$2 levels=$3 skill=$4 data="${5:-}"
  [[ -n "$data" ]] || data="$(save_folder "$name-record")"
  local copy="$work/$name-record-data"
  cp -r "$data" "$copy"
  "$game" --headless --autoplay "$levels" --bot-skill "$skill" --seed "$seed" --record "$work/$name.txt" \
    --data-dir "$copy" >"$work/$name-bot.txt"
}

# watch NAME SEED DATA [FRAMES [WINDOW]]: the moments of NAME's session (the
# input of $work/NAME.txt, if any) from a copy of DATA, over its first FRAMES
# frames or to its record's end. A record is pictured at a fifth of the size:
# the same frames, for little work. A script of taps without a screen of its
# own taps the screen's points, so it is watched on the WINDOW it is shot on.
watch() {
  local name=$1 seed=$2 data=$3 frames="${4:-}" window="${5:-108x192}"
  local copy="$work/$name-watch-data"
  rm -rf "$copy"; cp -r "$data" "$copy"
  local args=()
  [[ -f "$work/$name.txt" ]] && args+=(--input "$work/$name.txt")
  [[ -n "$frames" ]] && args+=(--frames "$frames")
  "$game" --screenshot "$work/$name-watch.png" --window "$window" "${args[@]}" --seed "$seed" \
    --moments "$work/$name-moments.txt" --data-dir "$copy" >/dev/null
}

# at NAME MOMENT [NTH [OFFSET]]: the frame OFFSET frames after the NTH (1 for
# the first) MOMENT of NAME's session.
at() {
  local name=$1 moment=$2 nth="${3:-1}" offset="${4:-0}"
  local frame
  frame="$(awk -v m="$moment" -v n="$nth" '$2 == m && ++seen == n { print $1; exit }' "$work/$name-moments.txt")"
  if [[ -z "$frame" ]]; then
    echo "gallery: the $name session has no $moment number $nth (its moments: $work/$name-moments.txt)" >&2
    exit 1
  fi
  echo $((frame + offset))
}

# at_burst NAME MOMENT COUNT WINDOW [OFFSET]: the frame OFFSET frames after the
# first MOMENT that COUNT-1 more follow within WINDOW frames (a wave being shot
# down, not one stray rider).
at_burst() {
  local name=$1 moment=$2 count=$3 window=$4 offset="${5:-0}"
  local frame
  frame="$(awk -v m="$moment" -v c="$count" -v w="$window" '$2 == m {
      f[n++] = $1
      if (n >= c && f[n - 1] - f[n - c] < w) { print f[n - c]; exit }
    }' "$work/$name-moments.txt")"
  if [[ -z "$frame" ]]; then
    echo "gallery: the $name session has no $count of $moment within $window frames" >&2
    exit 1
  fi
  echo $((frame + offset))
}

# shoot NAME SEED DATA FRAME:PICTURE...: replays NAME's session from a copy of
# DATA (the save it was recorded from) and keeps the frames named, in any order.
shoot() {
  local name=$1 seed=$2 data=$3; shift 3
  local frames=() pair last=0
  for pair in "$@"; do
    [[ "${pair%%:*}" =~ ^-?[0-9]+$ && "${pair%%:*}" -gt 0 ]] || { echo "gallery: no frame for ${pair#*:}" >&2; exit 1; }
  done
  # The replay writes each frame once, in order.
  mapfile -t frames < <(for pair in "$@"; do echo "${pair%%:*}"; done | sort -n -u)
  last="${frames[-1]}"
  local copy="$work/$name-shoot-data"
  rm -rf "$copy"; cp -r "$data" "$copy"
  local input=()
  [[ -f "$work/$name.txt" ]] && input=(--input "$work/$name.txt")
  "$game" --screenshot "$work/$name.png" --window 540x960 --frames "$last" --shots-at "$(IFS=,; echo "${frames[*]}")" \
    "${input[@]}" --seed "$seed" --data-dir "$copy" >/dev/null
  for pair in "$@"; do
    # Phone size: small files, and what a phone held upright shows.
    convert "$work/$name-${pair%%:*}.png" -resize 360x640 -strip "$out/${pair#*:}.png"
  done
}

echo "gallery: a fresh save, the bot's first four levels (seed 1)"
fresh="$(save_folder fresh)"
# Four levels: the win-bonus zone fills over three base visits and opens on the fourth.
record first 1 4 1 "$fresh"
watch first 1 "$fresh"
shoot first 1 "$fresh" "$(at first run_starts 1 -8):01_start" "$(at first good_gate 1 8):02_gate_pass" \
  "$(at first merge 1 6):03_merge" "$(at_burst first enemy_dies 6 60 -30):04_wave" "$(at first barrel_explodes 1 5):05_barrel" \
  "$(at first boss_fight 1 350):07_boss_fight" "$(at first win_panel 1 40):08_win" \
  "$(at first reward_claimed 1 20):10_reward" "$(at first choose_panel 1 40):11_choose" \
  "$(at first carrier_walks 1 30):12_base_arrival" "$(at first zone_buying 1 30):13_paying_a_zone" \
  "$(at first zone_opens 1 20):14_zone_opening"

echo "gallery: a level the random bot loses (layout 3, seed 1)"
losing="$(save_folder losing settings:Level=3 settings:LevelPassed=4)"
record lose 1 1 0 "$losing"
watch lose 1 "$losing"
shoot lose 1 "$losing" "$(at lose copter_lost 1 8):06_copter_lost" "$(at lose lose_panel 1 40):09_loss"

echo "gallery: the tenth level, with money for upgrades (seed 1)"
tenth="$(save_folder tenth settings:Level=9 settings:LevelPassed=10 settings:Money=2000)"
record tenth 1 1 1 "$tenth"
watch tenth 1 "$tenth"
shoot tenth 1 "$tenth" "$(at tenth boss_enemy 1 300):16_tenth_level"

echo "gallery: back after five hours with the offline bonus bought"
away="$(date -d '5 hours ago' '+%Y-%m-%d %H:%M:%S %z')"
offline="$(save_folder offline settings:Level=1 settings:LevelPassed=2 settings:Money=120 \
  "settings:Time='$away'" save:OfflineBonus=1 save:Level_1OfflineBonus=1)"
watch offline 1 "$offline" 400
shoot offline 1 "$offline" "$(at offline offline_panel 1 230):15_offline_panel"

# The settings panel opens from a gear button; a build without one skips it.
gear="$(python3 - content/scenes/Game.json <<'EOF'
import json, re, sys
# Where a button named like a gear or settings sits on a 540 x 960 screen,
# laid out as the canvas does it: 1080 units wide, anchors and pivots.
scene = json.load(open(sys.argv[1]))
W, H = 540.0, 960.0
scale = W / 1080.0
def rect_of(rt, parent):
    amin = rt.get("anchorMin", [0.5, 0.5]); amax = rt.get("anchorMax", [0.5, 0.5])
    pivot = rt.get("pivot", [0.5, 0.5]); pos = rt.get("anchoredPosition", [0, 0]); size = rt.get("sizeDelta", [0, 0])
    lo = [parent[0][i] + amin[i] * (parent[1][i] - parent[0][i]) for i in range(2)]
    hi = [parent[0][i] + amax[i] * (parent[1][i] - parent[0][i]) for i in range(2)]
    sz = [hi[i] - lo[i] + size[i] for i in range(2)]
    at = [lo[i] + (hi[i] - lo[i]) * pivot[i] + pos[i] for i in range(2)]
    mn = [at[i] - sz[i] * pivot[i] for i in range(2)]
    return (mn, [mn[i] + sz[i] for i in range(2)])
def walk(obj, parent, on):
    comps = {c["type"]: c for c in obj.get("components", [])}
    rect = rect_of(comps["RectTransform"], parent) if "RectTransform" in comps else parent
    on = on and obj.get("active", True)
    if on and "Button" in comps and re.search("gear|setting", obj.get("name", ""), re.I):
        cx = (rect[0][0] + rect[1][0]) / 2 * scale; cy = (rect[0][1] + rect[1][1]) / 2 * scale
        print(f"{cx:.1f} {cy:.1f}"); sys.exit(0)
    for child in obj.get("children", []):
        walk(child, rect, on)
for root in scene["objects"]:
    if root.get("name") == "UI":
        walk(root, ([0.0, 0.0], [1080.0, 1080.0 * H / W]), True)
EOF
)"
if [[ -n "$gear" ]]; then
  echo "gallery: the settings panel (the gear at $gear)"
  printf 'f=30 tap %s\n' "$gear" >"$work/settings.txt"
  settings="$(save_folder settings)"
  watch settings 1 "$settings" 90 540x960
  shoot settings 1 "$settings" "$(at settings settings_panel 1 20):17_settings"
else
  echo "gallery: no gear button in this build: no settings picture"
fi

echo "gallery: the contact sheet and the first seconds"
sheet=()
for f in "$out"/[0-9]*.png; do sheet+=(-label "$(basename "$f" .png | cut -c4- | tr _ ' ')" "$f"); done
montage "${sheet[@]}" -font DejaVu-Sans -pointsize 14 -tile 6x -geometry 180x320+6+6 -background '#1d2733' \
  -fill white "$work/sheet.png"
# Quantised apart from the montage, whose own palette shifts the colours.
convert "$work/sheet.png" -strip -colors 256 "PNG8:$out/contact_sheet.png"

# Five seconds from just before the tap that starts the first level, at 12 pictures a second.
from="$(at first run_starts 1 -8)"
frames="$(seq -s, "$from" 5 $((from + 300)))"
copy="$work/gif-data"; cp -r "$fresh" "$copy"
"$game" --screenshot "$work/gif.png" --window 540x960 --frames $((from + 300)) --shots-at "$frames" \
  --input "$work/first.txt" --seed 1 --data-dir "$copy" >/dev/null
gif=()
for f in ${frames//,/ }; do gif+=("$work/gif-$f.png"); done
convert -delay 8 -loop 0 "${gif[@]}" -resize 270x480 -fuzz 2% -layers Optimize "$out/first_seconds.gif"

du -ch "$out"/* | tail -1
ls "$out"
