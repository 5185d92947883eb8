#!/usr/bin/env bash
# Makes the files of this folder with ffmpeg and sox, so that the loader is tested on other
# programs' output: WAV files whose samples follow other chunks, and beside each the samples as sox
# reads them, in raw 16-bit words. Each holds 300 samples of a stereo tone at 48000 Hz.
set -euo pipefail
cd "$(dirname "$0")"

# wave NAME OPTION...: the tone, by ffmpeg, with the options given.
wave() {
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'sine=frequency=440:sample_rate=48000' \
    -af 'pan=stereo|c0=c0|c1=-0.5*c0' -t 0.00625 -c:a pcm_s16le "${@:2}" "$1.wav"
  sox "$1.wav" -t raw "$1.raw"
}

# A JUNK chunk before the format, kept for a ds64 chunk in case the file grows past 4 GiB.
wave junk -rf64 auto
# A comment of 1100 characters, which puts the samples past the file's first kibibyte.
wave comment -metadata comment="$(printf 'x%.0s' {1..1100})"
# RF64, whose sizes stand in a ds64 chunk.
wave rf64 -rf64 always
