#!/usr/bin/env bash
# Prints the web page's parts as a static host sends them: raw, gzip -9 and
# (when brotli is installed) brotli, with the compressed total.
set -euo pipefail
site="${1:?usage: web_sizes.sh SITE_FOLDER}"
total=0
printf '%-14s %10s %10s %10s\n' part bytes gzip brotli
for f in index.html copters.js copters.wasm copters.data sw.js manifest.webmanifest icon-192.png icon-512.png; do
  [[ -f "$site/$f" ]] || continue
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  br=-
  best=$gz
  if command -v brotli >/dev/null; then
    br=$(brotli -q 11 -c "$site/$f" | wc -c)
    ((br < best)) && best=$br
  fi
  total=$((total + best))
  printf '%-14s %10d %10d %10s\n' "$f" "$raw" "$gz" "$br"
done
awk -v t="$total" 'BEGIN { printf "compressed in all: %d bytes (%.0f KB)\n", t, t / 1024 }'
