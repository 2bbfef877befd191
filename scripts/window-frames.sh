#!/usr/bin/env bash
# Prints every managed window's frame on the X display ($DISPLAY) and whether
# it lies whole on the screen's work area, e.g. under Xvfb with openbox:
#   scripts/window-frames.sh [TITLE-REGEX]
# The frame is the client area (xwininfo) grown by _NET_FRAME_EXTENTS:
# `xwininfo -frame -id` shows the client area, and `wmctrl -l -G` adds the
# frame's offset to y. Needs wmctrl, xwininfo, xprop.
set -euo pipefail
read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)
wmctrl -l | while read -r id _ _ title; do
  [[ -n "${1:-}" && ! "$title" =~ $1 ]] && continue
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/{print $4}' <<<"$info"); y=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
  w=$(awk '/  Width:/{print $2}' <<<"$info"); h=$(awk '/  Height:/{print $2}' <<<"$info")
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g; s/.*not found.*/0 0 0 0/')
  fx=$((x - l)) fy=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
  past=()
  ((fx < ax)) && past+=("left $((ax - fx))")
  ((fy < ay)) && past+=("top $((ay - fy))")
  ((fx + fw > ax + aw)) && past+=("right $((fx + fw - ax - aw))")
  ((fy + fh > ay + ah)) && past+=("bottom $((fy + fh - ay - ah))")
  where="whole"
  ((${#past[@]})) && where="past the edge, px: ${past[*]}"
  printf '%-28s frame %d,%d %dx%d  %s\n' "$title" "$fx" "$fy" "$fw" "$fh" "$where"
done
