#!/bin/sh
# A JACK server on the dummy driver for the JACK back end's test, under a
# server name of its own (the test's JACK_DEFAULT_SERVER), so that it meets
# no other server on the machine.
#   jack_dummy.sh start DIR NAME   starts it, logs into DIR/jackd.log, keeps
#                                  its process id in DIR/jackd.pid, and waits
#                                  until it answers
#   jack_dummy.sh stop DIR         ends it
set -eu
action=$1
dir=$2
case "$action" in
  start)
    mkdir -p "$dir"
    if [ -f "$dir/jackd.pid" ]; then kill "$(cat "$dir/jackd.pid")" 2>/dev/null || true; fi
    JACK_NO_AUDIO_RESERVATION=1 jackd -n "$3" --no-realtime -d dummy -r 44100 -p 512 -C 2 -P 10 \
      >"$dir/jackd.log" 2>&1 &
    echo $! >"$dir/jackd.pid"
    JACK_DEFAULT_SERVER=$3 timeout 30 jack_wait -w
    ;;
  stop)
    if [ -f "$dir/jackd.pid" ]; then
      kill "$(cat "$dir/jackd.pid")" 2>/dev/null || true
      rm -f "$dir/jackd.pid"
    fi
    ;;
esac
