#!/usr/bin/env bash
# Remakes the README's screenshots with the headless program:
#   docs/screenshots/make.sh [BUILD_DIR]   (default: build)
# The tour on the 1080x1920 reference screen at 360 px wide, then the play
# screen on a tall phone (1080x2520) and a landscape tablet (2048x1536),
# the TV build at 1920x1080.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-build}/app/wordconnect"
auto='{"Auto": {"interstitial": "close", "video": "close"}, "InterCloseDelay": 0}'
run() {  # SCREEN WIDTH SCRIPT OUTDIR [GAME OPTIONS...]
  local data
  data="$(mktemp -d)"
  # Advertisements close themselves, as a player would close them (unless
  # the script closes them itself).
  printf '%s' "$auto" > "$data/desktop_plugin.json"
  "$game" --headless --screen "$1" --screenshot-width "$2" --script "$3" \
    --screenshot-dir "$4" --data-dir "$data" "${@:5}" 2>/dev/null
  rm -rf "$data"
}
run 1080x1920 360 "$here/tour.script" "$here"
# The daily puzzle on fixed calendar days, with definitions and statistics.
run 1080x1920 360 "$here/daily.script" "$here"
rm -f "$here/bonus-words.png" "$here/daily-play.png"
# The shop lists the reference service's catalogue.
svc="$(mktemp -d)"
"${1:-build}/server/wordconnect-server" --port 0 --db "$svc/wc.db" > "$svc/out" &
server=$!
for _ in $(seq 50); do grep -q listening "$svc/out" 2>/dev/null && break; sleep 0.1; done
port="$(sed -n 's/^listening http=\([0-9]*\).*/\1/p' "$svc/out")"
run 1080x1920 360 "$here/dialogs.script" "$here" --service "http://127.0.0.1:$port"
kill "$server"
rm -rf "$svc"
tmp="$(mktemp -d)"
run 1080x2520 360 "$here/sizes.script" "$tmp"
mv "$tmp/play.png" "$here/play-1080x2520.png"
run 2048x1536 640 "$here/sizes-wide.script" "$tmp"
mv "$tmp/play.png" "$here/play-2048x1536.png"
# The TV build at 1920x1080 with the remote's keys: the landscape home
# screen, world map and level select, the play screen and the pause
# dialog, with their focus.
run 1920x1080 1920 "$here/tv.script" "$here" --tv
# The advertisement cards at 540x960: the banner and the video card in the
# game, the interstitial card from the plug-in's own pictures.
auto='{}'
run 540x960 540 "$here/ads.script" "$tmp"
mv "$tmp/ads-banner.png" "$here/ads-banner-540x960.png"
mv "$tmp/ads-video.png" "$here/ads-video-540x960.png"
"${1:-build}/tests/desktop/desktop_screenshots" "$tmp" 540x960 > /dev/null
mv "$tmp/desktop_interstitial.png" "$here/ads-interstitial-540x960.png"
rm -rf "$tmp"
