#!/usr/bin/env bash
# Remakes the README's screenshots with the headless program:
#   docs/screenshots/make.sh [BUILD_DIR [OUT_DIR]]
# (default: build, and this folder). Every run uses the same seed, so the
# pictures repeat exactly; the golden test (tests/golden) makes them into
# a folder of its own and compares them with the ones kept here.
# The tour on the 1080x1920 reference screen at 360 px wide, then the play
# screen on a tall phone (1080x2520) and a landscape tablet (2048x1536),
# the TV build at 1920x1080.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
out="${2:-$here}"
mkdir -p "$out"
game="$build/app/wordconnect"
seed=20261225
auto='{"Auto": {"interstitial": "close", "video": "close"}, "InterCloseDelay": 0}'
run() {  # SCREEN WIDTH SCRIPT OUTDIR [GAME OPTIONS...]
  local data
  data="$(mktemp -d)"
  # Advertisements close themselves, as a player would close them (unless
  # the script closes them itself).
  printf '%s' "$auto" > "$data/desktop_plugin.json"
  "$game" --headless --screen "$1" --screenshot-width "$2" --script "$3" \
    --screenshot-dir "$4" --data-dir "$data" --seed "$seed" "${@:5}" 2>/dev/null
  rm -rf "$data"
}
run 1080x1920 360 "$here/tour.script" "$out"
# The daily puzzle on fixed calendar days, with definitions and statistics.
run 1080x1920 360 "$here/daily.script" "$out"
rm -f "$out/bonus-words.png" "$out/daily-play.png"
# The shop lists the reference service's catalogue (a build without the
# service skips shop.png and settings.png).
if [ -x "$build/server/wordconnect-server" ]; then
  svc="$(mktemp -d)"
  "$build/server/wordconnect-server" --port 0 --db "$svc/wc.db" > "$svc/out" &
  server=$!
  trap 'kill "$server" 2>/dev/null; rm -rf "$svc"' EXIT
  for _ in $(seq 50); do grep -q listening "$svc/out" 2>/dev/null && break; sleep 0.1; done
  port="$(sed -n 's/^listening http=\([0-9]*\).*/\1/p' "$svc/out")"
  run 1080x1920 360 "$here/dialogs.script" "$out" --service "http://127.0.0.1:$port"
  kill "$server"
  trap - EXIT
  rm -rf "$svc"
else
  echo "no reference service in $build: shop.png and settings.png are not made" >&2
fi
tmp="$(mktemp -d)"
# The Chinese texts (--lang zh): the tour's home screen and its first word
# found on the play screen.
run 1080x1920 360 "$here/tour.script" "$tmp" --lang zh
mv "$tmp/home.png" "$out/home-zh.png"
mv "$tmp/word-found.png" "$out/play-zh.png"
run 1080x2520 360 "$here/sizes.script" "$tmp"
mv "$tmp/play.png" "$out/play-1080x2520.png"
run 2048x1536 640 "$here/sizes-wide.script" "$tmp"
mv "$tmp/play.png" "$out/play-2048x1536.png"
# The TV build at 1920x1080 with the remote's keys: the landscape home
# screen, world map and level select, the play screen and the pause
# dialog, with their focus.
run 1920x1080 1920 "$here/tv.script" "$out" --tv
# The advertisement cards at 540x960: the banner and the video card in the
# game, the interstitial card from the plug-in's own pictures.
auto='{}'
run 540x960 540 "$here/ads.script" "$tmp"
mv "$tmp/ads-banner.png" "$out/ads-banner-540x960.png"
mv "$tmp/ads-video.png" "$out/ads-video-540x960.png"
"$build/tests/desktop/desktop_screenshots" "$tmp" 540x960 > /dev/null
mv "$tmp/desktop_interstitial.png" "$out/ads-interstitial-540x960.png"
rm -rf "$tmp"
