#!/bin/sh
# JACK servers on the dummy driver for the JACK back end's tests, under
# server names of their own (the tests' JACK_DEFAULT_SERVER), so that they
# meet no other server on the machine: NAME with 2 inputs and 10 outputs,
# NAME-out with no input and 2 outputs. Not being realtime, a server finds
# a client late whenever the machine is busy for longer than a period: NAME
# runs periods of 2048 frames (PortAudio hands the stream four blocks of 512
# each), NAME-out of 512.
#   jack_dummy.sh start DIR NAME   starts both, logs into DIR/<server>.log,
#                                  keeps their process ids in DIR/*.pid, and
#                                  waits until they answer
#   jack_dummy.sh stop DIR         ends them
set -eu
action=$1
dir=$2

stop_all() {
  for pidfile in "$dir"/*.pid; do
    [ -f "$pidfile" ] || continue
    kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
  done
}

start_one() {  # name inputs outputs period
  JACK_NO_AUDIO_RESERVATION=1 jackd -n "$1" --no-realtime -d dummy -r 44100 -p "$4" -C "$2" -P "$3" \
    >"$dir/$1.log" 2>&1 &
  echo $! >"$dir/$1.pid"
  JACK_DEFAULT_SERVER=$1 timeout 30 jack_wait -w
}

case "$action" in
  start)
    mkdir -p "$dir"
    stop_all
    start_one "$3" 2 10 2048
    start_one "$3-out" 0 2 512
    ;;
  stop)
    stop_all
    ;;
esac
